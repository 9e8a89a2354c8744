/*
 * Fills a grid of character cells from the emulated screen and works out where a picture goes.
 * Text is copied cell by cell with its colours decoded, while a picture is reduced to two averaged
 * colours per cell. The functions keep no state: the grid and the area to fill come from the
 * caller.
 */
#include "host/terminal/screen_layout.h"

#include <algorithm>

#include "host/terminal/cp437.h"

namespace frontend {

namespace {

void DrawTooSmall(const pc::ScanOut& screen, CellGrid& grid) {
  const std::string text = "Velmo needs a terminal of at least " + std::to_string(screen.columns) + " x " +
                           std::to_string(screen.rows) + " characters";
  const std::u32string wide(text.begin(), text.end());
  const int row = std::max(0, grid.Rows() / 2 - 1);
  // The notice starts at the left edge when it is wider than the terminal.
  const int column = std::max(0, (grid.Columns() - static_cast<int>(wide.size())) / 2);
  grid.Write(column, row, wide, TextColour(15), TextColour(0));
}

// The average colour of the screen pixels in [left, right) x [top, bottom).
Rgb Average(const pc::ScanOut& screen, int left, int right, int top, int bottom) {
  // With more cells than pixels the two edges can coincide; one pixel is then still taken, so that
  // count is not zero in the division below.
  right = std::max(right, left + 1);
  bottom = std::max(bottom, top + 1);
  uint32_t sum[3] = {0, 0, 0};
  for (int y = top; y < bottom; ++y) {
    const uint8_t* pixel = &screen.rgb[static_cast<size_t>((y * screen.width + left) * 3)];
    for (int x = left; x < right; ++x, pixel += 3) {
      sum[0] += pixel[0];
      sum[1] += pixel[1];
      sum[2] += pixel[2];
    }
  }
  const uint32_t count = static_cast<uint32_t>((right - left) * (bottom - top));
  // Adding half the count rounds to the nearest: a sum of 7 over 2 pixels gives 4.
  const auto channel = [&](int i) { return static_cast<uint8_t>((sum[i] + count / 2) / count); };
  return Rgb{channel(0), channel(1), channel(2)};
}

}  // namespace

bool DrawText(const pc::ScanOut& screen, CellGrid& grid) {
  if (grid.Columns() < screen.columns || grid.Rows() < screen.rows) {
    DrawTooSmall(screen, grid);
    return false;
  }
  const int left = (grid.Columns() - screen.columns) / 2, top = (grid.Rows() - screen.rows) / 2;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const size_t index = static_cast<size_t>(row * screen.columns + column);
      // Attribute 0x9E gives foreground 14 from the low four bits, background 1 from the next
      // three, and a set last flag from bit 7.
      const uint8_t attribute = screen.attributes[index];
      grid.At(left + column, top + row) =
          Cell{Cp437ToUnicode(screen.characters[index]), TextColour(attribute & 15),
               TextColour((attribute >> 4) & 7), (attribute & 0x80) != 0};
    }
  }
  return true;
}

CellRect PictureArea(int columns, int rows, int cellWidth, int cellHeight) {
  // The widest 4:3 rectangle whose height fits: width = height * 4 / 3 in pixels.
  int width = columns;
  // For 80 x 25 cells of 1 x 2, the full width would need 80 * 3 / 8 = 30 rows, so the height
  // becomes 25 and the width 200 / 3 = 66.
  int height = static_cast<int>(static_cast<int64_t>(width) * cellWidth * 3 / (4 * int64_t{cellHeight}));
  if (height > rows) {
    height = rows;
    width = static_cast<int>(static_cast<int64_t>(height) * cellHeight * 4 / (3 * int64_t{cellWidth}));
  }
  width = std::clamp(width, 1, std::max(columns, 1));
  height = std::clamp(height, 1, std::max(rows, 1));
  return CellRect{(columns - width) / 2, (rows - height) / 2, width, height};
}

void DrawBlocks(const pc::ScanOut& screen, CellRect area, CellGrid& grid) {
  if (screen.width <= 0 || screen.height <= 0) return;
  const int pixelRows = area.rows * 2;
  for (int row = 0; row < area.rows; ++row) {
    // The end of one half is the start of the next: 200 pixel rows on 25 cells give row 1 the
    // ranges 8 to 12 and 12 to 16.
    const auto top = [&](int half) { return (2 * row + half) * screen.height / pixelRows; };
    for (int column = 0; column < area.columns; ++column) {
      const int left = column * screen.width / area.columns, right = (column + 1) * screen.width / area.columns;
      const Rgb upper = Average(screen, left, right, top(0), top(1));
      const Rgb lower = Average(screen, left, right, top(1), top(2));
      grid.At(area.column + column, area.row + row) = Cell{U'\u2580', upper, lower, false};
    }
  }
}

}  // namespace frontend
