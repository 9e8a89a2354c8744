// ATI VGA Wonder. The extended registers are reached through index port 1CEh and data
// port 1CFh, the index written before each data access [VGADOC ATI]. B2h holds the bank:
// on the 18800-1 bits 1-3 (single or write bank) and bits 5-7 (read bank when BEh bit 3
// turns read/write paging on); the 28800 has bits 1-4 and takes the read bank from bit 0
// and bits 5-7. BBh bit 5 tells 512 KB on the 18800 family; the 28800 keeps its memory size
// in B0h bits 3-4 [VGADOC ATI idx B0h/B2h/BBh/BEh]. The ROM holds "761295520" at 31h, "31" at
// 40h and the gate revision at 43h.
#include <algorithm>
#include <array>
#include <string_view>

#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint16_t indexPort = 0x1CE, dataPort = 0x1CF;
constexpr uint8_t memorySize28800 = 0xB0, bankSelect = 0xB2, configuration = 0xBB, pagingMode = 0xBE;
constexpr uint8_t dualPaging = 0x08;

class Ati final : public SuperVgaChip {
 public:
  Ati(uint32_t defaultMemoryKB, AtiVariant variant) : SuperVgaChip(defaultMemoryKB), variant_(variant) {}

  std::vector<PortRange> ExtraPorts() const override { return {{indexPort, dataPort}}; }
  void WritePort(uint16_t port, uint8_t value) override {
    if (port == indexPort) {
      index_ = value;
    } else if (index_ >= 0xA0) {
      extended_[index_ - 0xA0] = value;
    }
  }
  uint8_t ReadPort(uint16_t port) override {
    if (port == indexPort) return 0xFF;  // write-only
    if (index_ < 0xA0) return 0x00;     // no register there
    if (index_ == configuration) return static_cast<uint8_t>((extended_[index_ - 0xA0] & ~0x20) | Bit512KB());
    if (index_ == memorySize28800) return static_cast<uint8_t>((extended_[index_ - 0xA0] & ~0x18) | Bits28800());
    return extended_[index_ - 0xA0];
  }

  void FillRom(std::span<uint8_t> rom) const override {
    constexpr std::string_view signature = "761295520";
    std::copy(signature.begin(), signature.end(), rom.begin() + 0x31);
    rom[0x40] = '3';
    rom[0x41] = '1';
    rom[0x43] = Is28800() ? '5' : '3';  // gate revision
  }

 private:
  bool Is28800() const { return variant_ != AtiVariant::vgaWonder18800; }
  uint8_t Bit512KB() const { return !Is28800() && MemoryKB() >= 512 ? 0x20 : 0x00; }
  uint8_t Bits28800() const {
    if (!Is28800()) return 0x00;
    return MemoryKB() >= 1024 ? 0x10 : MemoryKB() >= 512 ? 0x08 : 0x00;
  }
  uint8_t Extended(uint8_t index) const { return extended_[index - 0xA0]; }

  Banks BankOffsets() const override {
    const uint8_t bank = Extended(bankSelect);
    const uint32_t single = ((bank >> 1) & (Is28800() ? 0x0Fu : 0x07u)) * bank64KB;
    if ((Extended(pagingMode) & dualPaging) == 0) return {single, single};
    const uint32_t read = Is28800() ? ((bank & 0x01u) << 3 | bank >> 5) : (bank >> 5) & 0x07u;
    return {read * bank64KB, single};
  }
  uint8_t PackedModeNumber() const override { return 0x62; }
  void EnterPackedMode(VideoBios& bios) override {
    const bool paged = variant_ == AtiVariant::pagedReads28800;
    bios.Out(indexPort, pagingMode, paged ? dualPaging : 0x00);
    SelectBank(bios, 0);
  }
  void LeavePackedMode(VideoBios& bios) override {
    bios.Out(indexPort, pagingMode, 0x00);
    SelectBank(bios, 0);
  }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    const auto n = static_cast<uint8_t>(bank & (Is28800() ? 0x0F : 0x07));
    const uint8_t read = Is28800() ? static_cast<uint8_t>((n >> 3) | (n & 0x07) << 5) : static_cast<uint8_t>(n << 5);
    bios.Out(indexPort, bankSelect, static_cast<uint8_t>(read | n << 1));
  }
  uint32_t BankCount() const override { return Is28800() ? 16 : 8; }

  AtiVariant variant_;
  uint8_t index_ = 0x00;
  std::array<uint8_t, 0x60> extended_{};  // A0h-FFh
};

}  // namespace

std::unique_ptr<Chipset> MakeAti(uint32_t defaultMemoryKB, AtiVariant variant) {
  return std::make_unique<Ati>(defaultMemoryKB, variant);
}

}  // namespace pc::svga
