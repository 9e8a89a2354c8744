// An Everex board on Everex's own chip. Bank bit 0 is SR08 bit 7 and bank bit 1 is
// Miscellaneous Output bit 5, set for 1; with two bits the chip reaches 256 KB
// [VGADOC EVEREX "Bank switching"]. Its BIOS answers AX = 7000h but has no
// 640 x 480 x 256 mode (30h exists on the Ev629 and Ev678 only).
#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint8_t bankControl = 0x08, bankBit0 = 0x80;

class EverexChip final : public SuperVgaChip {
 public:
  EverexChip(uint32_t defaultMemoryKB, uint16_t boardModel) : SuperVgaChip(defaultMemoryKB), boardModel_(boardModel) {}

  bool ClaimsIndex(RegisterFileId file, uint8_t index) const override {
    return file == RegisterFileId::sequencer && index == bankControl;
  }
  void WriteIndexed(RegisterFileId, uint8_t, uint8_t value) override { control_ = value; }
  uint8_t ReadIndexed(RegisterFileId, uint8_t) override { return control_; }

 private:
  Banks BankOffsets() const override {
    const uint32_t bank = ((control_ & bankBit0) != 0 ? 1u : 0u) | ((Core().Misc() & vga::miscOddEvenPage) != 0 ? 2u : 0u);
    return {bank * bank64KB, bank * bank64KB};
  }
  uint8_t PackedModeNumber() const override { return 0; }
  void EnterPackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void LeavePackedMode(VideoBios& bios) override { bios.Out(0x3C4, bankControl, static_cast<uint8_t>(control_ & ~bankBit0)); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(0x3C4, bankControl, static_cast<uint8_t>((control_ & ~bankBit0) | ((bank & 1) != 0 ? bankBit0 : 0)));
    const uint8_t misc = bios.In(0x3CC);
    bios.Out(0x3C2, static_cast<uint8_t>((misc & ~vga::miscOddEvenPage) | ((bank & 2) != 0 ? vga::miscOddEvenPage : 0)));
  }
  uint32_t BankCount() const override { return 4; }
  bool Extension(Registers& registers, VideoBios& bios) override { return EverexBios(registers, bios, boardModel_); }

  uint16_t boardModel_;
  uint8_t control_ = 0x00;
};

}  // namespace

std::unique_ptr<Chipset> MakeEverexChip(uint32_t defaultMemoryKB, uint16_t boardModel) {
  return std::make_unique<EverexChip>(defaultMemoryKB, boardModel);
}

}  // namespace pc::svga
