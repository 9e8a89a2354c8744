/*
 * Maps RGB values and DOS colour numbers to the SGR parameters a terminal of a given depth
 * understands. AppendSgrColour sends exact values in direct colour and otherwise searches for a
 * near palette entry, handing text colours to AppendSgrTextColour. That one calls back only for
 * direct depth, so the two cannot loop.
 */
#include "host/terminal/colours.h"

#include <climits>

namespace frontend {

namespace {

constexpr Rgb textColours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// ANSI numbers its colours red = 1, blue = 4; DOS the other way round.
constexpr int ansiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The bytes are promoted to int, so differences may be negative; the largest result, 3 x 255 x 255
// = 195075, fits easily.
int DistanceSquared(Rgb a, Rgb b) {
  const int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

int NearestTextColour(Rgb colour) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const int distance = DistanceSquared(colour, textColours[i]);
    // The strict comparison gives a tie to the lower colour number.
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

// The xterm 256-colour palette: a 6 x 6 x 6 cube from 16 and a grey ramp from 232.
int NearestIndexed256(Rgb colour) {
  constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  // Picks the nearest cube level for one channel: 100 is 5 from 95 and 35 from 135, so it gives
  // index 1.
  const auto level = [&](int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if ((value - levels[i]) * (value - levels[i]) < (value - levels[best]) * (value - levels[best])) best = i;
    }
    return best;
  };
  const int r = level(colour.red), g = level(colour.green), b = level(colour.blue);
  const Rgb cube{static_cast<uint8_t>(levels[r]), static_cast<uint8_t>(levels[g]), static_cast<uint8_t>(levels[b])};
  const int grey = (colour.red + colour.green + colour.blue) / 3;
  // Clamps to the ramp's 24 greys, 8 to 238 in steps of 10. For (100, 100, 100) the step is 9 and
  // the grey 98, at distance 12 against 75 for the cube's 95, so the entry is 241.
  const int step = grey < 8 ? 0 : grey > 238 ? 23 : (grey - 8) / 10;
  const uint8_t greyValue = static_cast<uint8_t>(8 + 10 * step);
  const Rgb ramp{greyValue, greyValue, greyValue};
  if (DistanceSquared(colour, ramp) < DistanceSquared(colour, cube)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

}  // namespace

// Only the low four bits count, so 17 gives colour 1 and the table is never overrun.
Rgb TextColour(int colour) { return textColours[colour & 15]; }

void AppendSgrTextColour(std::string& out, int colour, bool background, ColourDepth depth) {
  if (depth == ColourDepth::direct) {
    AppendSgrColour(out, TextColour(colour), background, depth);
    return;
  }
  // Bit 3 selects the bright range. Foreground colour 9 gives 90 + ansiOrder[1] = 94.
  const int base = (colour & 8) ? (background ? 100 : 90) : (background ? 40 : 30);
  out += std::to_string(base + ansiOrder[colour & 7]);
}

void AppendSgrColour(std::string& out, Rgb colour, bool background, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::direct:
      out += background ? "48;2;" : "38;2;";
      out += std::to_string(colour.red) + ';' + std::to_string(colour.green) + ';' + std::to_string(colour.blue);
      return;
    case ColourDepth::indexed256:
      // The text colours keep their own 16 entries, which the terminal's user has chosen.
      if (TextColour(NearestTextColour(colour)) == colour) {
        AppendSgrTextColour(out, NearestTextColour(colour), background, depth);
        return;
      }
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(NearestIndexed256(colour));
      return;
    case ColourDepth::basic16:
      AppendSgrTextColour(out, NearestTextColour(colour), background, depth);
      return;
  }
}

}  // namespace frontend
