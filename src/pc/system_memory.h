// The first megabyte outside the display window A0000h-BFFFFh: conventional RAM
// (0-9FFFFh, holding the BIOS data area), the video BIOS ROM (C0000h-C7FFFh) and
// nothing elsewhere (reads FFh, writes ignored).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/zeroed_array.h"

namespace pc {

class SystemMemory {
 public:
  static constexpr uint32_t ramBytes = 0xA0000;
  static constexpr uint32_t romBase = 0xC0000, romBytes = 0x8000;

  SystemMemory() : ram_(ramBytes), rom_(romBytes, 0xFF) {}

  uint8_t Read(uint32_t linear) const {
    if (linear < ramBytes) return ram_[linear];
    if (linear - romBase < romBytes) return rom_[linear - romBase];
    return 0xFF;
  }
  void Write(uint32_t linear, uint8_t value) {
    if (linear < ramBytes) ram_[linear] = value;
  }
  // The ROM image as the board's maker put it there.
  std::span<uint8_t> Rom() { return rom_; }

 private:
  ZeroedArray<uint8_t> ram_;
  std::vector<uint8_t> rom_;
};

}  // namespace pc
