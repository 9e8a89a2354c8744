// Tseng Labs ET3000 and ET4000. Both select 64 KB banks through the segment select
// register at 3CDh, with separate read and write fields [VGADOC TSENG 3CDh].
#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint16_t segmentSelectPort = 0x3CD;
constexpr uint8_t modeNumber = 0x2E;

// ET3000: 3CDh bits 0-2 write bank, bits 3-5 read bank, bits 6-7 segment size
// (00 128 KB, 01 64 KB, 10 1 MB linear). SR06 is the zoom control, kept but without
// effect on the picture.
class Et3000 final : public SuperVgaChip {
 public:
  Et3000(uint32_t defaultMemoryKB, Et3000Variant variant) : SuperVgaChip(defaultMemoryKB), variant_(variant) {}

  bool ClaimsPort(uint16_t port) const override { return port == segmentSelectPort; }
  void WritePort(uint16_t, uint8_t value) override { segmentSelect_ = value; }
  uint8_t ReadPort(uint16_t) override {
    // Some ET3000s read bit 7 as 0 and bit 6 as the 64 KB indication.
    if (variant_ == Et3000Variant::maskedSegment) return (segmentSelect_ & 0x3F) | 0x40;
    return segmentSelect_;
  }

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return file == RegisterFileId::sequencer && index == zoomControl;
  }
  void WriteIndexed(RegisterFileId, uint8_t, uint8_t value) override { zoom_ = value; }
  uint8_t ReadIndexed(RegisterFileId, uint8_t) override { return zoom_; }

 private:
  static constexpr uint8_t zoomControl = 0x06;

  Banks BankOffsets() const override {
    const uint32_t unit = SegmentSize() == 0 ? 2 * bank64KB : bank64KB;
    return {((segmentSelect_ >> 3) & 0x07u) * unit, (segmentSelect_ & 0x07u) * unit};
  }
  bool Banking() const override { return Chained() && SegmentSize() <= 1; }
  unsigned SegmentSize() const { return segmentSelect_ >> 6; }
  uint8_t PackedModeNumber() const override { return modeNumber; }
  void EnterPackedMode(VideoBios& bios) override { bios.Out(segmentSelectPort, 0x40); }
  void LeavePackedMode(VideoBios& bios) override { bios.Out(segmentSelectPort, 0x00); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(segmentSelectPort, static_cast<uint8_t>(0x40 | (bank & 7) << 3 | (bank & 7)));
  }
  uint32_t BankCount() const override { return 8; }

  Et3000Variant variant_;
  uint8_t segmentSelect_ = 0x00;
  uint8_t zoom_ = 0x00;
};

// ET4000: 3CDh bits 0-3 write bank, bits 4-7 read bank, banking only with the 64 KB window.
// CR33 (extended start address) keeps bits 0-3 and is reachable without the KEY
// [VGADOC TSENG 3d4h idx 33h]; its bits 0-1 extend the start address. The KEY
// (3BFh = 03h, then 3D8h = A0h) opens registers this model does not need, so the two
// ports are decoded and their writes have no further effect. SR06 (TS state control, the
// font width of the 132-column modes) is a read/write register without effect on the
// modes modelled here [VGADOC TSENG ET4000 3C4h idx 6].
class Et4000 final : public SuperVgaChip {
 public:
  Et4000(uint32_t defaultMemoryKB, uint16_t everexModel) : SuperVgaChip(defaultMemoryKB), everexModel_(everexModel) {}

  bool ClaimsPort(uint16_t port) const override {
    return port == segmentSelectPort || port == herculesCompatibility || port == modeControl;
  }
  void WritePort(uint16_t port, uint8_t value) override {
    if (port == segmentSelectPort) segmentSelect_ = value;
  }
  uint8_t ReadPort(uint16_t port) override { return port == segmentSelectPort ? segmentSelect_ : 0xFF; }

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return (file == RegisterFileId::crtc && index == extendedStart) ||
           (file == RegisterFileId::sequencer && index == stateControl);
  }
  void WriteIndexed(RegisterFileId file, uint8_t, uint8_t value) override {
    if (file == RegisterFileId::crtc) {
      extendedStart_ = value & 0x0F;
    } else {
      stateControl_ = value;
    }
  }
  uint8_t ReadIndexed(RegisterFileId file, uint8_t) override {
    return file == RegisterFileId::crtc ? extendedStart_ : stateControl_;
  }

  std::optional<PackedDisplay> PackedDisplayMode() const override {
    auto display = SuperVgaChip::PackedDisplayMode();
    if (display) display->startByte += (extendedStart_ & 0x03u) << 18;
    return display;
  }

 private:
  static constexpr uint16_t herculesCompatibility = 0x3BF, modeControl = 0x3D8;
  static constexpr uint8_t extendedStart = 0x33, stateControl = 0x06;

  Banks BankOffsets() const override {
    return {(segmentSelect_ >> 4) * bank64KB, (segmentSelect_ & 0x0Fu) * bank64KB};
  }
  uint8_t PackedModeNumber() const override { return everexModel_ != 0 ? 0 : modeNumber; }
  void EnterPackedMode(VideoBios& bios) override { bios.Out(segmentSelectPort, 0x00); }
  void LeavePackedMode(VideoBios& bios) override { bios.Out(segmentSelectPort, 0x00); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(segmentSelectPort, static_cast<uint8_t>((bank & 0x0F) * 0x11));
  }
  uint32_t BankCount() const override { return 16; }
  bool Extension(Registers& registers, VideoBios& bios) override {
    return everexModel_ != 0 && EverexBios(registers, bios, everexModel_);
  }

  uint16_t everexModel_;
  uint8_t segmentSelect_ = 0x00;
  uint8_t extendedStart_ = 0x00, stateControl_ = 0x00;
};

}  // namespace

std::unique_ptr<Chipset> MakeEt3000(uint32_t defaultMemoryKB, Et3000Variant variant) {
  return std::make_unique<Et3000>(defaultMemoryKB, variant);
}
std::unique_ptr<Chipset> MakeEt4000(uint32_t defaultMemoryKB) { return std::make_unique<Et4000>(defaultMemoryKB, 0); }

std::unique_ptr<Chipset> MakeEverexEt4000(uint32_t defaultMemoryKB, uint16_t boardModel) {
  return std::make_unique<Et4000>(defaultMemoryKB, boardModel);
}

}  // namespace pc::svga
