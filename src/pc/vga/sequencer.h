// Sequencer registers (index 3C4h, data 3C5h).
#pragma once

#include "pc/vga/register_file.h"

namespace pc::vga {

enum SequencerIndex : uint8_t {
  srReset = 0x00,               // bit 0 asynchronous, bit 1 synchronous reset (0 = in reset)
  srClockingMode = 0x01,        // bit 0 8-dot characters, bit 3 dot clock / 2, bit 5 screen off
  srMapMask = 0x02,             // bits 0-3 planes that take CPU writes
  srCharacterMapSelect = 0x03,  // font selection in plane 2
  srMemoryMode = 0x04,          // bit 1 extended memory, bit 2 odd/even disable, bit 3 chain-4
};

constexpr uint8_t clocking8Dots = 0x01, clockingHalfDotClock = 0x08, clockingScreenOff = 0x20;
constexpr uint8_t memoryModeExtended = 0x02, memoryModeOddEvenDisable = 0x04,
                  memoryModeChain4 = 0x08;

inline constexpr std::array<RegisterInfo, 5> sequencerRegisters{{
    {0x03, 0x03},  // SR00
    {0x3D, 0x00},  // SR01
    {0x0F, 0x0F},  // SR02
    {0x3F, 0x00},  // SR03
    {0x0E, 0x02},  // SR04
}};

// The EGA has no chain-4 bit.
inline constexpr std::array<RegisterInfo, 5> egaSequencerRegisters{{
    {0x03, 0x03}, {0x3F, 0x00}, {0x0F, 0x0F}, {0x0F, 0x00}, {0x07, 0x02},
}};

using SequencerRegisters = RegisterFile<5>;

}  // namespace pc::vga
