// Trident TVGA8900. Reading SR0B (the chip version) switches the chip to "new mode",
// writing it to "old mode" [VGADOC TRIDENT 3C4h idx 0Bh]. In new mode SR0E (mode
// control 1) holds the 64 KB bank in bits 0-3, and the chip inverts bit 1 of every value
// written there; a read gives the bank in effect [VGADOC TRIDENT 3C4h idx 0Eh].
#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint8_t chipVersion = 0x0B, modeControl1 = 0x0E;
constexpr uint8_t versionFlag = 0x0F;  // Ahead's enable register, a plain GR0F on the 8900CL

class Trident8900 final : public SuperVgaChip {
 public:
  Trident8900(uint32_t defaultMemoryKB, TridentVariant variant, uint16_t everexModel)
      : SuperVgaChip(defaultMemoryKB), variant_(variant), everexModel_(everexModel) {}

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    if (file == RegisterFileId::sequencer) return index == chipVersion || index == modeControl1;
    return file == RegisterFileId::graphics && index == versionFlag && variant_ == TridentVariant::tvga8900cl;
  }

  void WriteIndexed(RegisterFileId file, uint8_t index, uint8_t value) override {
    if (file == RegisterFileId::graphics) {
      graphics0F_ = value;
    } else if (index == chipVersion) {
      newMode_ = false;
    } else if (newMode_) {
      newModeControl1_ = value ^ 0x02;
    } else {
      oldModeControl1_ = value;
    }
  }

  uint8_t ReadIndexed(RegisterFileId file, uint8_t index) override {
    if (file == RegisterFileId::graphics) return graphics0F_;
    if (index == chipVersion) {
      newMode_ = true;
      return variant_ == TridentVariant::tvga8900cl ? 0x33 : 0x03;
    }
    return newMode_ ? newModeControl1_ : oldModeControl1_;
  }

 private:
  Banks BankOffsets() const override {
    const uint32_t bank = (newModeControl1_ & 0x0Fu) * bank64KB;
    return {bank, bank};
  }
  bool Banking() const override { return newMode_ && SuperVgaChip::Banking(); }
  uint8_t PackedModeNumber() const override { return everexModel_ != 0 ? 0 : 0x5D; }
  void EnterPackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void LeavePackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(0x3C4, chipVersion);
    bios.In(0x3C5);
    bios.Out(0x3C4, modeControl1, static_cast<uint8_t>((bank & 0x0F) ^ 0x02));
  }
  uint32_t BankCount() const override { return 16; }
  bool Extension(Registers& registers, VideoBios& bios) override {
    return everexModel_ != 0 && EverexBios(registers, bios, everexModel_);
  }

  TridentVariant variant_;
  uint16_t everexModel_;
  bool newMode_ = false;
  uint8_t newModeControl1_ = 0x00, oldModeControl1_ = 0x00;
  uint8_t graphics0F_ = 0x00;
};

}  // namespace

std::unique_ptr<Chipset> MakeTrident(uint32_t defaultMemoryKB, TridentVariant variant) {
  return std::make_unique<Trident8900>(defaultMemoryKB, variant, 0);
}

std::unique_ptr<Chipset> MakeEverexTrident(uint32_t defaultMemoryKB, uint16_t boardModel) {
  return std::make_unique<Trident8900>(defaultMemoryKB, TridentVariant::tvga8900b, boardModel);
}

}  // namespace pc::svga
