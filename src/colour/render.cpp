#include "colour/render.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "colour/adjust.h"
#include "colour/palette.h"
#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "gif/geometry.h"
#include "gif/stream.h"
#include "video/driver.h"
#include "video/readers.h"

namespace {
constexpr int noRenderedRow = 10000;
}

uint16_t lastRenderedRow = noRenderedRow;
int16_t lastRenderedScreenRow = noRenderedRow;

void Startimage() {
  lastRenderedRow = noRenderedRow;
  lastRenderedScreenRow = noRenderedRow;
}

namespace {

// The pixel effects of one screen row, with everything that depends only on the row
// worked out before its pixels.
struct RowEffects {
  int orderedDither;
  int randomDither;
  bool halftone;
  int posterize;
  int threshold;            // components at or beyond it from either end are not dithered
  int ditherStep[4];        // ordered dither offset by column mod 4
  int halftoneThreshold[4];  // by column mod 4
};

int Halftonethreshold(int matrixValue) {
  const int threshold = matrixValue * 16 - 1;
  if (threshold < 32) return 32;
  if (threshold > 223) return 223;
  if (threshold >= 128 && threshold <= 159) return 127;
  if (threshold >= 160 && threshold <= 192) return 193;
  return threshold;
}

int Posterizecomponent(int component, int levels) {
  if (levels == 4) {
    if (component < 63) return 0;
    if (component < 127) return 85;
    return component < 191 ? 170 : 255;
  }
  if (levels == 3) {
    if (component < 85) return 0;
    return component < 170 ? 127 : 255;
  }
  return component < 128 ? 0 : 255;
}

RowEffects Roweffects(int y) {
  const ViewSettings& settings = viewSettings;
  RowEffects effects{};
  effects.orderedDither = settings.orderedDither;
  effects.randomDither = settings.randomDither;
  effects.halftone = settings.halftone != 0;
  effects.posterize = settings.posterize;
  effects.threshold = (effects.orderedDither + effects.randomDither) >> 2;
  const uint8_t* matrixRow = ditherMatrix + (y & 3) * 4;
  for (int column = 0; column < 4; ++column) {
    const int value = std::clamp<int>(matrixRow[column], 2, 15);
    effects.ditherStep[column] = value * effects.orderedDither / 16 - (effects.orderedDither >> 1);
    effects.halftoneThreshold[column] = Halftonethreshold(matrixRow[column]);
  }
  return effects;
}

// The fixed-palette colour of one pixel: the position effects on its adjusted colour,
// then the checkerboard choice between the nearest entry and its partner.
uint8_t Fixedcolour(const RowEffects& effects, uint8_t pictureIndex, int x, int y,
                    int& noisePosition) {
  int component[3] = {adjustedColors[pictureIndex][0], adjustedColors[pictureIndex][1],
                      adjustedColors[pictureIndex][2]};
  const int low = effects.threshold;
  const int high = 255 - effects.threshold;
  if (effects.orderedDither != 0) {
    const int step = effects.ditherStep[x & 3];
    for (int& value : component) {
      if (value > low && high > value) value += step;
    }
  }
  if (effects.randomDither != 0) {
    const int noise = noiseTable[noisePosition] % effects.randomDither - (effects.randomDither >> 1);
    noisePosition = (noisePosition + 1) & 255;
    for (int& value : component) {
      if (value > low && high > value) value += noise;
    }
  }
  if (effects.halftone) {
    const int threshold = effects.halftoneThreshold[x & 3];
    for (int& value : component) value = value < threshold ? 0 : 255;
  }
  if (effects.posterize != 0) {
    for (int& value : component) value = Posterizecomponent(value, effects.posterize);
  }
  for (int& value : component) value = std::clamp(value, 0, 255);

  const int cell = mapIndex(static_cast<uint8_t>(component[0]), static_cast<uint8_t>(component[1]),
                            static_cast<uint8_t>(component[2]));
  return Checkerboardchoice(cell, ((x + y) & 1) != 0);
}

// The picture pixel of each screen column left..right, found once per picture row:
// returns where column left's pixel is, the others following it. Where the column map
// steps by one (an unscaled row) that is the decoded row itself, else the map's picks
// are gathered into pixels.
const uint8_t* Columnpixels(const uint8_t* decodedRow, int imageLeft, int left, int right, uint8_t* pixels) {
  const uint16_t* columnMap = displayGeometry.columnMap;
  // A scaled row is told by its ends; one that spans as many pixels as columns is checked
  // step by step, in a loop the compiler vectorizes.
  if (columnMap[right] - columnMap[left] == right - left) {
    uint16_t otherSteps = 0;
    for (int x = left; x < right; ++x) otherSteps |= static_cast<uint16_t>(columnMap[x + 1] - columnMap[x] - 1);
    if (otherSteps == 0) return decodedRow + (columnMap[left] - imageLeft);
  }
#pragma GCC unroll 8
  for (int x = left; x <= right; ++x) pixels[x - left] = decodedRow[columnMap[x] - imageLeft];
  return pixels;
}

// Picture colours do not depend on the position, so every screen row of one picture row
// shows the same remapped line. It is made in a local buffer, which nothing else can
// reach, so the loop need not reload between stores: this almost halves its time.
void Remapline(const uint8_t* pixels, int left, int right) {
  const auto count = static_cast<size_t>(right - left + 1);
  // Where the map leaves every index the row holds as it is (no colour was exchanged, the
  // darkest is 0 already), the line is the pixels themselves.
  static constexpr std::array<uint8_t, 256> identity = [] {
    std::array<uint8_t, 256> table{};
    for (int index = 0; index < 256; ++index) table[index] = static_cast<uint8_t>(index);
    return table;
  }();
  uint8_t highest = 0;
  for (size_t k = 0; k < count; ++k) highest = std::max(highest, pixels[k]);
  if (std::memcmp(colorRemap, identity.data(), highest + size_t{1}) == 0) {
    std::memcpy(screenLine + left, pixels, count);
    return;
  }
  uint8_t line[screenLineLength];
#pragma GCC unroll 8  // a table look-up per pixel: the loop's own overhead would double it
  for (int x = left; x <= right; ++x) line[x] = colorRemap[pixels[x - left]];
  std::memcpy(screenLine + left, line + left, count);
}

void Fixedline(const uint8_t* pixels, int y, int left, int right) {
  if (!Positioneffectsset(viewSettings)) {
    // A pixel's colour then depends only on its picture colour and its square.
    for (int x = left; x <= right; ++x) screenLine[x] = checkerboardChoices[(x + y) & 1][pixels[x - left]];
    return;
  }
  const RowEffects effects = Roweffects(y);
  int noisePosition = noiseTable[y & 255];
  for (int x = left; x <= right; ++x) {
    screenLine[x] = Fixedcolour(effects, pixels[x - left], x, y, noisePosition);
  }
}

// On the fixed-palette way a screen row depends on its row through the checkerboard
// (row mod 2), ordered dither and halftone (their matrix row, row mod 4) and random dither
// (the noise start, row mod 256): the screen rows of one picture row that share a phase
// are drawn alike. Returns the period, 0 when no two rows of a picture row share one.
// On the picture-colour way nothing depends on the row.
int Rowperiod(bool fixed) {
  if (!fixed) return 1;
  const ViewSettings& settings = viewSettings;
  if (settings.randomDither != 0) return 0;
  return settings.orderedDither != 0 || settings.halftone != 0 ? 4 : 2;
}
constexpr int longestRowPeriod = 4;

// Columns first .. last of a screen row.
struct ColumnRun {
  int first, last;
};

// The first column from x on (right + 1 when there is none) whose pixel is, or with
// transparent false is not, the transparent index. Eight pixels at a time are first
// tested for holding the index at all, or only: most of a row is usually one or the other.
int Findcolumn(const uint8_t* pixels, int left, int x, int right, bool transparent) {
  const uint8_t transparentIndex = graphicControl.transparentIndex;
  constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
  for (; x + 8 <= right + 1; x += 8) {
    uint64_t eight = 0;
    std::memcpy(&eight, pixels + (x - left), sizeof eight);
    const uint64_t differ = eight ^ (ones * transparentIndex);
    const bool someEqual = ((differ - ones) & ~differ & highs) != 0;
    if (transparent ? someEqual : differ != 0) break;
  }
  while (x <= right && (pixels[x - left] == transparentIndex) != transparent) ++x;
  return x;
}

// The runs of screen columns whose picture pixel is not transparent, found once for all
// screen rows of a picture row; returns their number. Only these are written, so that
// the screen keeps what it shows under the transparent ones.
int Opaqueruns(const uint8_t* pixels, int left, int right, ColumnRun* runs) {
  int count = 0;
  for (int x = left;;) {
    const int first = Findcolumn(pixels, left, x, right, false);
    if (first > right) return count;
    x = Findcolumn(pixels, left, first, right, true);
    runs[count++] = {first, x - 1};
  }
}

}  // namespace

void Renderscanline(const uint8_t* decodedRow, uint16_t imageLeft, uint16_t pictureRow,
                    uint16_t imageWidth) {
  const uint16_t* rowMap = displayGeometry.rowMap;
  const uint16_t* columnMap = displayGeometry.columnMap;
  const int left = std::max<int>(visibleLeft, 0);
  const int right = std::min<int>(visibleRight, columnMapSize - 1);
  const int bottom = std::min<int>(visibleBottom, rowMapSize - 1);
  // The column map never decreases, so its two ends show whether every column of the
  // range reads inside the row; a range that does not is not drawn.
  if (left > right || columnMap[left] < imageLeft ||
      columnMap[right] - imageLeft >= static_cast<int>(imageWidth)) {
    return;
  }
  int y = pictureRow > lastRenderedRow ? lastRenderedScreenRow : visibleTop;
  y = std::max(y, 0);
  while (y <= bottom && rowMap[y] < pictureRow) ++y;
  const bool fixed = fixedPalette != 0;
  const int period = Rowperiod(fixed);
  uint8_t gathered[screenLineLength];
  const uint8_t* pixels = nullptr;  // not yet found
  // The line of each phase, once drawn; on the picture-colour way, with its one phase,
  // screenLine keeps it.
  uint8_t phaseLines[longestRowPeriod][screenLineLength];
  bool phaseDrawn[longestRowPeriod] = {};
  ColumnRun runs[screenLineLength / 2 + 1];
  int runCount = -1;  // not yet looked for
  const auto count = static_cast<size_t>(right - left + 1);
  while (y <= bottom && rowMap[y] == pictureRow) {
    lastRenderedRow = pictureRow;
    lastRenderedScreenRow = static_cast<int16_t>(y);
    if (pixels == nullptr) pixels = Columnpixels(decodedRow, imageLeft, left, right, gathered);
    const int phase = period == 0 ? -1 : y % period;
    if (phase >= 0 && phaseDrawn[phase]) {
      if (fixed) std::memcpy(screenLine + left, phaseLines[phase] + left, count);
    } else if (fixed) {
      Fixedline(pixels, y, left, right);
      if (phase >= 0) {
        std::memcpy(phaseLines[phase] + left, screenLine + left, count);
        phaseDrawn[phase] = true;
      }
    } else {
      Remapline(pixels, left, right);
      phaseDrawn[0] = true;
    }
    if (!graphicControl.transparentFlag) {
      Writescanline(static_cast<int16_t>(left), static_cast<int16_t>(right), static_cast<int16_t>(y), screenLine);
    } else {
      if (runCount < 0) runCount = Opaqueruns(pixels, left, right, runs);
      for (int k = 0; k < runCount; ++k) {
        Writescanline(static_cast<int16_t>(runs[k].first), static_cast<int16_t>(runs[k].last), static_cast<int16_t>(y),
                      screenLine);
      }
    }
    ++y;
  }
}
