// The choice between the picture's own colours and the fixed palette, and the hardware
// palette load of each image.
#pragma once

#include <array>
#include <cstdint>

#include "colour/tables.h"

extern int16_t fixedPalette;          // 1: fixed palette, 0: picture colours
extern uint8_t colorRemap[256];       // picture colour index -> hardware colour index
extern uint8_t hardwareColors[256][3];
extern uint8_t hardwareLuminance[256];
// On the fixed-palette way, the checkerboard's choice for every picture colour without
// position effects, on even (0) and odd (1) squares; Initpalette fills it for each image.
extern uint8_t checkerboardChoices[2][256];
// Starts as fixedRegisters16; entries a picture does not set keep earlier values.
extern std::array<uint8_t, 17> pictureRegisters16;
extern uint8_t pictureDac[256][3];

// Chooses the way for the current image and loads the palette registers or the DAC.
void Initpalette(const uint8_t* colorTable, int16_t colorCount);

// The fixed-palette checkerboard's choice for a colour-map cell: on even squares (x + y)
// the darker of the cell's nearest entry and partner, on odd squares the brighter; the
// partner when both are as bright.
inline uint8_t Checkerboardchoice(int cell, bool oddSquare) {
  const uint8_t a = nearestMap[cell];
  const uint8_t b = partnerMap[cell];
  if (oddSquare) return hardwareLuminance[a] > hardwareLuminance[b] ? a : b;
  return hardwareLuminance[a] < hardwareLuminance[b] ? a : b;
}
