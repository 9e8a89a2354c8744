/*
 * Turns an emulated screen into pixels for a window. RasterTextColours draws the character cells
 * as colour numbers, and RasterText maps its result to RGB, so the two cannot differ in shape.
 * ViewArea chooses the rectangle a picture fills, and ScaleNearest copies an RGB picture into such
 * a rectangle. Nothing is kept between calls: the caller passes in the cursor and blink phases.
 */
#include "host/window/view.h"

#include <algorithm>

#include "host/terminal/colours.h"

namespace frontend {

IndexedPicture RasterTextColours(const pc::ScanOut& screen, const TextFont& font, bool cursorOn, bool blinkOn) {
  const int width = font.Width(), height = font.Height();
  IndexedPicture picture{screen.columns * width, screen.rows * height, {}};
  picture.indices.resize(static_cast<size_t>(picture.width * picture.height));
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const size_t cell = static_cast<size_t>(row * screen.columns + column);
      const uint8_t code = screen.characters[cell], attribute = screen.attributes[cell];
      // Bit 7 is the blink flag, so the background has only three bits: attribute 0x9E is ink 14
      // on background 1, blinking.
      const uint8_t background = (attribute >> 4) & 7, ink = attribute & 15;
      // Hiding drops the character's dots only; the cursor's underline is still drawn in the ink
      // colour.
      const bool hidden = (attribute & 0x80) != 0 && !blinkOn;
      const bool cursorHere =
          cursorOn && screen.cursorVisible && screen.cursorColumn == column && screen.cursorRow == row;
      for (int y = 0; y < height; ++y) {
        const bool underline = cursorHere && y >= height - 2;
        uint8_t* pixel = &picture.indices[static_cast<size_t>((row * height + y) * picture.width + column * width)];
        for (int x = 0; x < width; ++x) pixel[x] = underline || (!hidden && font.Ink(code, x, y)) ? ink : background;
      }
    }
  }
  return picture;
}

Picture RasterText(const pc::ScanOut& screen, const TextFont& font, bool cursorOn, bool blinkOn) {
  const IndexedPicture colours = RasterTextColours(screen, font, cursorOn, blinkOn);
  Picture picture{colours.width, colours.height, {}};
  picture.rgb.resize(colours.indices.size() * 3);
  uint8_t* pixel = picture.rgb.data();
  for (const uint8_t colour : colours.indices) {
    const Rgb rgb = TextColour(colour);
    *pixel++ = rgb.red;
    *pixel++ = rgb.green;
    *pixel++ = rgb.blue;
  }
  return picture;
}

ViewRect ViewArea(int windowWidth, int windowHeight, int baseWidth, int baseHeight, bool integer) {
  // Zero when the window is smaller than the base either way, which leads to the plain 4:3 fit
  // below. Both base sizes must be above zero even without `integer`, as the division always runs.
  const int factor = std::min(windowWidth / baseWidth, windowHeight / baseHeight);
  int width = 0, height = 0;
  if (integer && factor >= 1) {
    width = baseWidth * factor;
    height = baseHeight * factor;
  } else if (int64_t{windowWidth} * 3 <= int64_t{windowHeight} * 4) {
    width = windowWidth;
    height = static_cast<int>(int64_t{windowWidth} * 3 / 4);
  } else {
    // The window is wider than 4:3, so its height decides: 1000 x 600 gives 800 x 600, placed at x
    // = 100.
    height = windowHeight;
    width = static_cast<int>(int64_t{windowHeight} * 4 / 3);
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  return ViewRect{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

void ScaleNearest(const Picture& picture, ViewRect area, int width, int height, std::vector<uint32_t>& canvas) {
  canvas.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  if (picture.width <= 0 || picture.height <= 0) return;
  std::vector<int> sourceColumn(static_cast<size_t>(area.width));
  // Doubling keeps the half-pixel centre in whole numbers: with 320 columns over 960, x = 2 gives
  // 5 * 320 / 1920 = 0 and x = 3 gives column 1.
  for (int x = 0; x < area.width; ++x) {
    sourceColumn[static_cast<size_t>(x)] =
        static_cast<int>((int64_t{2 * x + 1} * picture.width) / (int64_t{2} * area.width));
  }
  // The area may reach past the canvas; the loops visit only the overlap, while source positions
  // still count from the area's own corner.
  for (int y = std::max(0, area.y); y < std::min(height, area.y + area.height); ++y) {
    const int sourceRow = static_cast<int>((int64_t{2 * (y - area.y) + 1} * picture.height) / (int64_t{2} * area.height));
    const uint8_t* row = &picture.rgb[static_cast<size_t>(sourceRow * picture.width * 3)];
    uint32_t* out = &canvas[static_cast<size_t>(y) * static_cast<size_t>(width)];
    for (int x = std::max(0, area.x); x < std::min(width, area.x + area.width); ++x) {
      const uint8_t* pixel = row + sourceColumn[static_cast<size_t>(x - area.x)] * 3;
      out[x] = 0xFF000000u | (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2];
    }
  }
}

}  // namespace frontend
