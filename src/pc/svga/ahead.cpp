// Ahead Systems V5000 A and B. GR0F: bits 0-3 the chip version (read-only, 0 for A, 1 for
// B), bit 5 enables the extension registers, the other bits read 0. GR0C bit 5 selects
// the enhanced (super-VGA) mode; GR0D is the bank register: on version A bits 0-2 are bank
// bits 1-3 and Miscellaneous Output bit 5 is bank bit 0; on version B bits 0-3 are the
// read bank and bits 4-7 the write bank [VGADOC AHEAD 3CEh idx 0Ch/0Dh/0Fh, 3C2h].
#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint8_t enhancedMode = 0x0C, bankSelect = 0x0D, extensionEnable = 0x0F;
constexpr uint8_t enableBit = 0x20, enhancedBit = 0x20;

class Ahead final : public SuperVgaChip {
 public:
  Ahead(uint32_t defaultMemoryKB, AheadVersion version) : SuperVgaChip(defaultMemoryKB), version_(version) {}

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return file == RegisterFileId::graphics && (index == enhancedMode || index == bankSelect || index == extensionEnable);
  }

  void WriteIndexed(RegisterFileId, uint8_t index, uint8_t value) override {
    if (index == extensionEnable) {
      enable_ = value & enableBit;
    } else if (enable_ != 0) {
      (index == enhancedMode ? enhanced_ : bank_) = value;
    }
  }

  uint8_t ReadIndexed(RegisterFileId, uint8_t index) override {
    if (index == extensionEnable) return static_cast<uint8_t>(enable_ | Version());
    if (enable_ == 0) return 0x00;
    return index == enhancedMode ? enhanced_ : bank_;
  }

 private:
  uint8_t Version() const { return version_ == AheadVersion::a ? 0x00 : 0x01; }

  Banks BankOffsets() const override {
    if (version_ == AheadVersion::b) return {(bank_ & 0x0Fu) * bank64KB, (bank_ >> 4) * bank64KB};
    const uint32_t bankBit0 = (Core().Misc() & vga::miscOddEvenPage) != 0 ? 1 : 0;
    const uint32_t bank = ((bank_ & 0x07u) << 1 | bankBit0) * bank64KB;
    return {bank, bank};
  }
  bool Banking() const override { return (enhanced_ & enhancedBit) != 0 && SuperVgaChip::Banking(); }
  uint8_t PackedModeNumber() const override { return 0x61; }
  void EnterPackedMode(VideoBios& bios) override {
    bios.Out(0x3CE, extensionEnable, enableBit);
    bios.Out(0x3CE, enhancedMode, enhancedBit);
    SelectBank(bios, 0);
  }
  void LeavePackedMode(VideoBios& bios) override {
    bios.Out(0x3CE, extensionEnable, enableBit);
    bios.Out(0x3CE, enhancedMode, 0x00);
    bios.Out(0x3CE, bankSelect, 0x00);
    bios.Out(0x3CE, extensionEnable, 0x00);
  }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    if (version_ == AheadVersion::b) {
      bios.Out(0x3CE, bankSelect, static_cast<uint8_t>((bank & 0x0F) * 0x11));
      return;
    }
    const uint8_t misc = bios.In(0x3CC);
    bios.Out(0x3C2, static_cast<uint8_t>((misc & ~vga::miscOddEvenPage) | ((bank & 1) != 0 ? vga::miscOddEvenPage : 0)));
    bios.Out(0x3CE, bankSelect, static_cast<uint8_t>((bank >> 1) & 0x07));
  }
  uint32_t BankCount() const override { return 16; }

  AheadVersion version_;
  uint8_t enable_ = 0x00, enhanced_ = 0x00, bank_ = 0x00;
};

}  // namespace

std::unique_ptr<Chipset> MakeAhead(uint32_t defaultMemoryKB, AheadVersion version) {
  return std::make_unique<Ahead>(defaultMemoryKB, version);
}

}  // namespace pc::svga
