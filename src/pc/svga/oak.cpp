// Oak Technology OTI-067 and its relatives. Index port 3DEh reads back the index in bits
// 0-4 and the chip version in bits 5-7 (0 on the 037C, 2 on the 067, 5 on the 077, 7 on
// the 057); data port 3DFh reaches the register the index
// selects [VGADOC OAK 3DEh]. 0Dh: bit 7 set enables the second 256 KB of display memory
// (the BIOS sets it on a 512 KB board); 11h: bits 0-3 read segment, bits 4-7 write
// segment, 64 KB each [VGADOC OAK idx 0Dh/11h].
#include <array>

#include "pc/svga/chips.h"
#include "pc/svga/super_vga_chip.h"

namespace pc::svga {

namespace {

constexpr uint16_t indexPort = 0x3DE, dataPort = 0x3DF;
constexpr uint8_t memoryConfiguration = 0x0D, segmentSelect = 0x11;
constexpr uint8_t upper256KB = 0x80;

class Oak final : public SuperVgaChip {
 public:
  Oak(uint32_t defaultMemoryKB, OakVersion version) : SuperVgaChip(defaultMemoryKB), version_(version) {}

  bool ClaimsPort(uint16_t port) const override { return port == indexPort || port == dataPort; }
  void WritePort(uint16_t port, uint8_t value) override {
    if (port == indexPort) {
      index_ = value & 0x1F;
    } else {
      registers_[index_] = value;
    }
  }
  uint8_t ReadPort(uint16_t port) override {
    if (port == indexPort) return static_cast<uint8_t>(static_cast<uint8_t>(version_) << 5 | index_);
    return registers_[index_];
  }

 private:
  // Without bit 7 of 0Dh the chip addresses only the first 256 KB.
  uint32_t Reach() const { return (registers_[memoryConfiguration] & upper256KB) != 0 ? 0x80000 : 0x40000; }

  Banks BankOffsets() const override {
    const uint8_t segments = registers_[segmentSelect];
    return {((segments & 0x0Fu) * bank64KB) % Reach(), ((segments >> 4) * bank64KB) % Reach()};
  }
  uint8_t PackedModeNumber() const override { return 0x53; }
  // The mode set programs the segments, then the memory configuration, which leaves the
  // index at 0Dh.
  void EnterPackedMode(VideoBios& bios) override {
    SelectBank(bios, 0);
    bios.Out(indexPort, memoryConfiguration, MemoryKB() >= 512 ? upper256KB : 0x00);
  }
  void LeavePackedMode(VideoBios& bios) override { EnterPackedMode(bios); }
  // The BIOS enables the upper 256 KB of a 512 KB board from the start.
  void PowerOn(VideoBios& bios) override { EnterPackedMode(bios); }
  void SelectBank(VideoBios& bios, uint32_t bank) override {
    bios.Out(indexPort, segmentSelect, static_cast<uint8_t>((bank & 0x0F) * 0x11));
  }
  uint32_t BankCount() const override { return 8; }

  OakVersion version_;
  uint8_t index_ = 0x00;
  std::array<uint8_t, 32> registers_{};
};

}  // namespace

std::unique_ptr<Chipset> MakeOak(uint32_t defaultMemoryKB, OakVersion version) {
  return std::make_unique<Oak>(defaultMemoryKB, version);
}

}  // namespace pc::svga
