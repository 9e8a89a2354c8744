// Graphics controller registers (index 3CEh, data 3CFh).
#pragma once

#include "pc/vga/register_file.h"

namespace pc::vga {

enum GraphicsIndex : uint8_t {
  grSetReset = 0x00,         // bits 0-3 per-plane fill value
  grEnableSetReset = 0x01,   // bits 0-3 write mode 0 takes the fill value for these planes
  grColorCompare = 0x02,     // bits 0-3 read mode 1 reference colour
  grDataRotate = 0x03,       // bits 0-2 rotate count, bits 3-4 function (replace/AND/OR/XOR)
  grReadMapSelect = 0x04,    // bits 0-1 plane read in read mode 0
  grMode = 0x05,             // bits 0-1 write mode, bit 3 read mode, bit 4 odd/even, bit 6 256-colour
  grMiscellaneous = 0x06,    // bit 0 graphics, bit 1 chain odd maps, bits 2-3 memory map
  grColorDontCare = 0x07,    // bits 0-3 planes that take part in the read mode 1 compare
  grBitMask = 0x08,          // 1 = bit from the ALU, 0 = bit from the latch
};

constexpr uint8_t modeReadMode1 = 0x08, modeOddEven = 0x10, modeShift256 = 0x40;
constexpr uint8_t miscGraphics = 0x01;

inline constexpr std::array<RegisterInfo, 9> graphicsRegisters{{
    {0x0F, 0x00},  // GR00
    {0x0F, 0x00},  // GR01
    {0x0F, 0x00},  // GR02
    {0x1F, 0x00},  // GR03
    {0x03, 0x00},  // GR04
    {0x7B, 0x00},  // GR05
    {0x0F, 0x00},  // GR06
    {0x0F, 0x00},  // GR07
    {0xFF, 0xFF},  // GR08
}};

// The EGA has no 256-colour shift bit and no write mode 3 (the field still holds 2 bits).
inline constexpr std::array<RegisterInfo, 9> egaGraphicsRegisters{{
    {0x0F, 0x00}, {0x0F, 0x00}, {0x0F, 0x00}, {0x1F, 0x00}, {0x07, 0x00},
    {0x3B, 0x00}, {0x0F, 0x00}, {0x0F, 0x00}, {0xFF, 0xFF},
}};

using GraphicsRegisters = RegisterFile<9>;

}  // namespace pc::vga
