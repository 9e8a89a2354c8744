// Mode sets and hardware palette loads.
#pragma once

#include <cstdint>

// The standard BIOS graphics modes the driver uses.
constexpr uint8_t biosMode640x350 = 0x10;  // 16 colours, planar
constexpr uint8_t biosMode640x480 = 0x12;  // 16 colours, planar
constexpr uint8_t biosMode320x200 = 0x13;  // 256 colours, linear

// Interrupt 10h, AH = 00h, AL = mode.
void Setbiosmode(uint8_t mode);
// 360 x 480 x 256 unchained, display memory cleared; stores modeWidth and modeHeight.
void Setvga256x();
// Loads count DAC registers from first on; table holds 6-bit red, green, blue triples.
void Setdacblock(const uint8_t* table, int16_t first, int16_t count);
// Loads palette registers 0..15 and the overscan register from a 17-byte table.
void Setpaletteregisters(const uint8_t* table);
