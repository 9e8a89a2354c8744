// Chips and Technologies 82c452 (and the 82c453 for comparison). Setup mode is entered by
// 46E8h bit 4; in it, port 103h bit 7 enables the extension registers, which are then
// reached through index port 3D6h and data port 3D7h. Extension register 10h is the bank:
// in 256-colour modes the 82c452 counts it in 16 KB units, the 82c453 in 4 KB units
// [VGADOC CHIPS 46E8h, 103h, 3d6h idx 10h]. BIOS function AX = 5F00h reports the chip and
// its memory [VGADOC CHIPS 105F00].
#include <array>

#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint16_t setupControl = 0x46E8, extendedEnable = 0x103, indexPort = 0x3D6, dataPort = 0x3D7;
constexpr uint8_t setupMode = 0x10, enableExtensions = 0x80;
constexpr uint8_t bankRegister = 0x10;

class ChipsTech final : public SuperVgaChip {
 public:
  ChipsTech(uint32_t defaultMemoryKB, ChipsVariant variant) : SuperVgaChip(defaultMemoryKB), variant_(variant) {}

  bool ClaimsPort(uint16_t port) const override { return port == indexPort || port == dataPort; }
  std::vector<PortRange> ExtraPorts() const override {
    return {{extendedEnable, extendedEnable}, {setupControl, setupControl}};
  }
  void WritePort(uint16_t port, uint8_t value) override {
    switch (port) {
      case setupControl: setup_ = value; return;
      case extendedEnable:
        if ((setup_ & setupMode) != 0) enable_ = value;
        return;
      case indexPort: index_ = value; return;
      default:
        if (Enabled() && index_ < extended_.size()) extended_[index_] = value;
        return;
    }
  }
  uint8_t ReadPort(uint16_t port) override {
    switch (port) {
      case setupControl: return 0xFF;  // write-only
      case extendedEnable: return (setup_ & setupMode) != 0 ? enable_ : 0xFF;
      case indexPort: return Enabled() ? index_ : 0xFF;
      default:
        if (!Enabled()) return 0xFF;
        if (index_ >= extended_.size()) return 0x00;  // no register there
        return index_ == 0x00 ? ChipVersion() : extended_[index_];
    }
  }

 private:
  bool Enabled() const { return (enable_ & enableExtensions) != 0; }
  uint8_t ChipVersion() const { return variant_ == ChipsVariant::chips82c452 ? 0x10 : 0x30; }
  uint32_t BankUnit() const { return variant_ == ChipsVariant::chips82c452 ? 0x4000 : 0x1000; }

  Banks BankOffsets() const override {
    const uint32_t bank = extended_[bankRegister] * BankUnit();
    return {bank, bank};
  }
  uint8_t PackedModeNumber() const override { return 0x79; }
  void EnterPackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void LeavePackedMode(VideoBios& bios) override { SelectBank(bios, 0); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(setupControl, 0x1E);
    bios.Out(extendedEnable, enableExtensions);
    bios.Out(setupControl, 0x0E);
    bios.Out(indexPort, bankRegister, static_cast<uint8_t>(bank * bank64KB / BankUnit()));
  }
  uint32_t BankCount() const override { return 16; }
  bool Extension(Registers& registers, VideoBios&) override {
    if (registers.ax != 0x5F00) return false;
    const uint32_t memoryKB = MemoryKB();
    const uint8_t memoryCode = memoryKB >= 2048 ? 3 : memoryKB >= 1024 ? 2 : memoryKB >= 512 ? 1 : 0;
    registers.ax = 0x5F5F;
    registers.bx = static_cast<uint16_t>(memoryCode << 8 | ChipVersion());
    registers.cx = 0x0000;
    return true;
  }

  ChipsVariant variant_;
  uint8_t setup_ = 0x0E, enable_ = 0x00, index_ = 0x00;
  std::array<uint8_t, 0x80> extended_{};
};

}  // namespace

std::unique_ptr<Chipset> MakeChipsTech(uint32_t defaultMemoryKB, ChipsVariant variant) {
  return std::make_unique<ChipsTech>(defaultMemoryKB, variant);
}

}  // namespace pc::svga
