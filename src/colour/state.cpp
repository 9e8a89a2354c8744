/*
 * Defines the map pair in force and, with one call, clears what earlier pictures left in the
 * shared colour state.
 */
#include "colour/state.h"

#include <cstring>

#include "colour/adjust.h"
#include "colour/palette.h"
#include "colour/render.h"
#include "colour/tables.h"

const uint8_t* nearestMap = nearestMap16;
const uint8_t* partnerMap = partnerMap16;

void Resetcolourstate() {
  nearestMap = nearestMap16;
  partnerMap = partnerMap16;
  std::memset(adjustedColors, 0, sizeof adjustedColors);
  fixedPalette = 0;
  std::memset(colorRemap, 0, sizeof colorRemap);
  std::memset(hardwareColors, 0, sizeof hardwareColors);
  std::memset(hardwareLuminance, 0, sizeof hardwareLuminance);
  std::memset(checkerboardChoices, 0, sizeof checkerboardChoices);
  // Copied rather than zeroed, since registers that a picture leaves unset would otherwise show an
  // earlier picture's colours.
  pictureRegisters16 = fixedRegisters16;
  std::memset(pictureDac, 0, sizeof pictureDac);
  Startimage();
}
