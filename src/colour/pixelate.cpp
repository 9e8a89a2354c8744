/*
 * Turns a drawn picture into a mosaic by reading it back from the screen block by block. Pixelate
 * checks the image and its place on the screen, derives a grid from the pixelation setting, and
 * hands each block to Fillblock, which averages it and writes a checkerboard of two palette
 * entries close to the mean. It needs the picture already drawn with the fixed palette, which
 * Initpalette chooses whenever pixelation is set. screenLine serves as the row buffer in both
 * directions.
 */
#include "colour/pixelate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "colour/palette.h"
#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "gif/geometry.h"
#include "gif/stream.h"
#include "video/driver.h"

namespace {

constexpr int minimumBlock = 3;

// A block size from a double expression, truncated toward zero; sizes that cannot
// belong to any screen (including a non-finite aspect) become 0, which leaves nothing
// to pixelate.
int Truncatedsize(double size) {
  // The negated comparison also rejects a NaN, which must not reach the cast.
  if (!(size >= 0.0) || size > 32767.0) return 0;
  return static_cast<int>(size);
}

// Both ends are inclusive.
struct Block {
  int16_t left, right, top, bottom;
};

// The block must hold at least one pixel, or the mean would divide by 0; the grid in Pixelate
// guarantees that.
void Fillblock(const Block& block) {
  uint32_t sum[3] = {};
  uint32_t count = 0;
  for (int y = block.top; y <= block.bottom; ++y) {
    // screenLine is indexed by screen column, not from the block's left edge.
    Readscanline(block.left, block.right, static_cast<int16_t>(y), screenLine);
    for (int x = block.left; x <= block.right; ++x) {
      const uint8_t* colour = hardwareColors[screenLine[x]];
      sum[0] += colour[0];
      sum[1] += colour[1];
      sum[2] += colour[2];
      ++count;
    }
  }
  const int cell = mapIndex(static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                            static_cast<uint8_t>(sum[2] / count));
  const uint8_t choice[2] = {Checkerboardchoice(cell, false), Checkerboardchoice(cell, true)};
  for (int y = block.top; y <= block.bottom; ++y) {
    // Parity comes from screen coordinates, so the pattern runs on unbroken between neighbouring
    // blocks.
    for (int x = block.left; x <= block.right; ++x) screenLine[x] = choice[(x + y) & 1];
    Writescanline(block.left, block.right, static_cast<int16_t>(y), screenLine);
  }
}

}  // namespace

void Pixelate() {
  const GifImage& image = gifImage;
  const DisplayGeometry& geometry = displayGeometry;
  int16_t& pixelation = viewSettings.pixelation;
  if (pixelation == 0 || image.imageLeft != 0 || image.imageTop != 0 ||
      image.imageHeight != gifPicture.pictureHeight || image.imageWidth != gifPicture.pictureWidth) {
    return;
  }
  // Writes through the reference, so a setting of 1 or less stays 2 in viewSettings afterwards.
  if (pixelation < 2) pixelation = 2;

  const int displayWidth = geometry.displayWidth;
  const int displayHeight = geometry.displayHeight;
  const double aspect = geometry.screenPixelAspect;
  // Only a displayed area inside the screen and a real pixel shape can be divided.
  if (geometry.displayLeft < 0 || geometry.displayTop < 0 ||
      geometry.displayLeft + displayWidth > std::min<int>(screenWidth, screenLineLength) ||
      geometry.displayTop + displayHeight > screenHeight || !(aspect > 0.0) || !std::isfinite(aspect)) {
    return;
  }
  // pixelation counts blocks across: 320 columns at 40 give width 8, and an aspect of 1.2 makes
  // the height 9.
  int blockWidth = displayWidth / pixelation;
  if (blockWidth < minimumBlock) blockWidth = minimumBlock;
  int blockHeight = Truncatedsize(blockWidth * aspect);
  if (blockHeight < minimumBlock) {
    blockHeight = minimumBlock;
    // Recomputes the width from the raised height to keep the shape: at aspect 0.4 a width of 3
    // gives height 1, which becomes 3 with width 7.
    blockWidth = Truncatedsize(minimumBlock / aspect);
  }
  if (blockWidth <= 0) return;
  const int across = displayWidth / blockWidth;
  const int down = displayHeight / blockHeight;
  if (across <= 0 || down <= 0) return;

  // Edges split the displayed area exactly; the blocks of a row differ by at most one
  // column.
  auto columnEdge = [&](int k) {
    // 100 columns in 12 blocks put the edges at 0, 8, 16, 25 and so on up to 100, so the remainder
    // is spread out.
    return static_cast<int16_t>(int32_t{displayWidth} * k / across + geometry.displayLeft);
  };
  auto rowEdge = [&](int k) {
    return static_cast<int16_t>(int32_t{displayHeight} * k / down + geometry.displayTop);
  };
  for (int blockRow = 0; blockRow < down; ++blockRow) {
    for (int blockColumn = 0; blockColumn < across; ++blockColumn) {
      // Each block ends just before the next begins, so none reads pixels that another has already
      // replaced.
      Fillblock({columnEdge(blockColumn), static_cast<int16_t>(columnEdge(blockColumn + 1) - 1),
                 rowEdge(blockRow), static_cast<int16_t>(rowEdge(blockRow + 1) - 1)});
    }
  }
}
