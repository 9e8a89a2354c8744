/*
 * Decides for each image whether the screen gets a fixed palette or the picture's own colours, and
 * loads the palette registers or the DAC to match. Initpalette makes that choice first, because
 * the later steps depend on it: own colours go through a loader that also fills colorRemap, while
 * the fixed palette ends in two checkerboard choices per colour index. Both ways leave
 * hardwareColors and hardwareLuminance set for the mode. Adjustcolors has to run on the same table
 * beforehand, since adjustedColors is read here and not computed.
 */
#include "colour/palette.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "colour/adjust.h"
#include "colour/render.h"
#include "colour/tables.h"
#include "frame/fatal.h"
#include "frame/settings.h"
#include "gif/stream.h"
#include "video/driver.h"
#include "video/modeset.h"

int16_t fixedPalette = 0;
uint8_t colorRemap[256] = {};
uint8_t hardwareColors[256][3] = {};
uint8_t hardwareLuminance[256] = {};
uint8_t checkerboardChoices[2][256] = {};
std::array<uint8_t, 17> pictureRegisters16 = fixedRegisters16;
uint8_t pictureDac[256][3] = {};

namespace {

constexpr int paletteRegisters = 16;

// count is the size of the image's own table: a local table larger than the file's
// global one (or one in a file without a global table) needs the fixed palette as well
// when the mode cannot show all its colours.
bool Fixedpalettechosen(int count) {
  const ViewSettings& settings = viewSettings;
  if (Positioneffectsset(settings) || settings.pixelation != 0) return true;
  // Loadpicture16 reads the raw colour table, so these settings would not show with the picture's
  // own colours; the fixed palette is matched against adjustedColors, which carry them.
  if (screenColors == 16 && (settings.monochrome != 0 || settings.brightness != unsetValue ||
                             settings.contrast != unsetValue)) {
    return true;
  }
  return std::max<int>(gifPicture.pictureColors, count) > screenColors;
}

// Puts the darkest of the first count colours into hardware colour 0, the colour the
// mode set cleared the screen to; returns its index d, which exchanges places with 0.
int Exchangedarkest(int count) {
  for (int index = 0; index <= count && index < 256; ++index) {
    colorRemap[index] = static_cast<uint8_t>(index);
  }
  int darkest = 0;
  // Above the largest possible sum, 765, so entry 0 is taken first; the strict comparison then
  // keeps the earliest of equally dark colours.
  int darkestSum = 10000;
  for (int index = 0; index < count; ++index) {
    const int sum = hardwareColors[index][0] + hardwareColors[index][1] + hardwareColors[index][2];
    if (sum < darkestSum) {
      darkestSum = sum;
      darkest = index;
    }
  }
  // With the darkest at 5, index 0 maps to 5 and index 5 to 0; with the darkest at 0, both writes
  // leave the identity.
  colorRemap[0] = static_cast<uint8_t>(darkest);
  colorRemap[darkest] = 0;
  return darkest;
}

void Loadpicture16(const uint8_t* colorTable, int count) {
  const int loaded = std::min(count, paletteRegisters);
  for (int index = 0; index < loaded; ++index) {
    const uint8_t* colour = colorTable + 3 * index;
    const int r = colour[0] >> 6, g = colour[1] >> 6, b = colour[2] >> 6;
    // Two bits per component make an index from 0 to 63: (255, 128, 0) gives 3, 2, 0 and so 48 + 8
    // + 0 = 56.
    pictureRegisters16[index] = egaColorCodes[16 * r + 4 * g + b];
    hardwareColors[index][0] = twoBitLevels[r];
    hardwareColors[index][1] = twoBitLevels[g];
    hardwareColors[index][2] = twoBitLevels[b];
  }
  const int darkest = Exchangedarkest(loaded);
  std::swap(pictureRegisters16[0], pictureRegisters16[darkest]);
  Setpaletteregisters(pictureRegisters16.data());
}

void Loadpicture256(int count) {
  for (int index = 0; index < count; ++index) {
    for (int component = 0; component < 3; ++component) {
      // The DAC takes six bits per component, so 255 becomes 63.
      pictureDac[index][component] = static_cast<uint8_t>(adjustedColors[index][component] >> 2);
      hardwareColors[index][component] = adjustedColors[index][component];
    }
  }
  const int darkest = Exchangedarkest(count);
  std::swap_ranges(pictureDac[0], pictureDac[0] + 3, pictureDac[darkest]);
  Setdacblock(&pictureDac[0][0], 0, static_cast<int16_t>(count));
}

}  // namespace

void Initpalette(const uint8_t* colorTable, int16_t colorCount) {
  const int count = std::clamp<int>(colorCount, 0, 256);
  fixedPalette = Fixedpalettechosen(count) ? 1 : 0;
  switch (VideoType) {
    case EGA:
    case VGA16:
      if (fixedPalette != 0) {
        std::memcpy(hardwareColors, fixedColors16, sizeof fixedColors16);
        Setpaletteregisters(fixedRegisters16.data());
      } else {
        Loadpicture16(colorTable, count);
      }
      break;
    case VGA256:
    case VGA256X:
    case SVGA:
      if (fixedPalette != 0) {
        std::memcpy(hardwareColors, fixedColors256, sizeof fixedColors256);
        Setdacblock(&fixedDac256[0][0], 0, 256);
      } else {
        Loadpicture256(count);
      }
      break;
    default:
      Fatalerror("Error in Initpalette case");
  }
  const int colours = std::clamp<int>(screenColors, 0, 256);
  for (int index = 0; index < colours; ++index) {
    hardwareLuminance[index] =
        Luminance(hardwareColors[index][0], hardwareColors[index][1], hardwareColors[index][2]);
  }
  // colorRemap is refreshed only for the picture's own colours and checkerboardChoices only for
  // the fixed palette; the other table keeps what an earlier image left.
  if (fixedPalette == 0) return;
  for (int index = 0; index < 256; ++index) {
    const uint8_t* colour = adjustedColors[index];
    const int cell = mapIndex(colour[0], colour[1], colour[2]);
    checkerboardChoices[0][index] = Checkerboardchoice(cell, false);
    checkerboardChoices[1][index] = Checkerboardchoice(cell, true);
  }
}
