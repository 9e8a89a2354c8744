/*
 * Turns 1-based console positions into offsets in the row-by-row character and attribute arrays of
 * a scan-out, with one range check behind all cell reads.
 */
#include "support/text_screen.h"

#include <stdexcept>

namespace testing_support {

size_t TextScreen::Index(int column, int row) const {
  if (!scanout_.text || column < 1 || row < 1 || column > scanout_.columns || row > scanout_.rows)
    throw std::out_of_range("no text cell at column " + std::to_string(column) + ", row " + std::to_string(row));
  // In an 80-column mode, column 3 of row 2 gives 80 + 2 = 82.
  return static_cast<size_t>((row - 1) * scanout_.columns + (column - 1));
}

std::string TextScreen::Text(int column, int row, int length) const {
  std::string text;
  // Text past the right edge is cut off, not wrapped or refused.
  for (int i = 0; i < length && column + i <= scanout_.columns; ++i)
    text += static_cast<char>(Character(column + i, row));
  return text;
}

uint8_t TextScreen::Character(int column, int row) const { return scanout_.characters.at(Index(column, row)); }
uint8_t TextScreen::Attribute(int column, int row) const { return scanout_.attributes.at(Index(column, row)); }

}  // namespace testing_support
