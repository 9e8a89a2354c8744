// The program's constant colour knowledge: the two fixed palettes with the register
// tables that load them, the lookup tables of the pixel effects, and the four maps that
// turn any 24-bit colour into a fixed-palette index and a dither partner.
#pragma once

#include <array>
#include <cstdint>

constexpr int mapSize = 4096;  // 16 x 16 x 16 cells

// 8-bit red, green, blue per entry.
extern const uint8_t fixedColors16[16][3];
// Attribute palette registers 0..15 and the overscan register showing fixedColors16.
inline constexpr std::array<uint8_t, 17> fixedRegisters16 = {
    0, 28, 2, 20, 4, 15, 39, 7, 56, 9, 18, 27, 36, 45, 54, 63, 0,
};
// 6-bit DAC units; entries 46..255 (the colour cube) are filled by Initcolortables.
extern uint8_t fixedDac256[256][3];
// fixedDac256 in 8-bit units, filled by Initcolortables.
extern uint8_t fixedColors256[256][3];
// EGA colour number of 2-bit components r, g, b at 16 r + 4 g + b.
extern const uint8_t egaColorCodes[64];
// 8-bit level of a 2-bit component.
extern const uint8_t twoBitLevels[4];
// Indexed by (row mod 4) x 4 + (column mod 4).
extern const uint8_t ditherMatrix[16];
// A fixed permutation of 0..255.
extern const uint8_t noiseTable[256];

// Indexed by mapIndex; fixed data generated when the program is built.
extern const uint8_t nearestMap16[mapSize];
extern const uint8_t partnerMap16[mapSize];
extern const uint8_t nearestMap256[mapSize];
extern const uint8_t partnerMap256[mapSize];

// The pair of the display mode in force (Initializegraphics chooses it).
extern const uint8_t* nearestMap;
extern const uint8_t* partnerMap;

// Completes fixedDac256 and fixedColors256 and makes the maps available.
void Initcolortables();

inline uint8_t Luminance(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
}

// The map cell of an 8-bit colour.
inline int mapIndex(uint8_t red, uint8_t green, uint8_t blue) {
  return (red >> 4) * 256 + (green >> 4) * 16 + (blue >> 4);
}
