// The text cells of a scan-out, addressed like the console: column 1..80, row 1..25.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace testing_support {

class TextScreen {
 public:
  explicit TextScreen(pc::ScanOut scanout) : scanout_(std::move(scanout)) {}

  bool IsText() const { return scanout_.text; }
  // The characters of a row (code page 437 bytes), or length of them from a column.
  std::string Row(int row) const { return Text(1, row, scanout_.columns); }
  std::string Text(int column, int row, int length) const;
  uint8_t Character(int column, int row) const;
  uint8_t Attribute(int column, int row) const;
  // 1-based like the console.
  int CursorColumn() const { return scanout_.cursorColumn + 1; }
  int CursorRow() const { return scanout_.cursorRow + 1; }
  bool CursorVisible() const { return scanout_.cursorVisible; }
  const pc::ScanOut& Scanout() const { return scanout_; }

 private:
  size_t Index(int column, int row) const;
  pc::ScanOut scanout_;
};

}  // namespace testing_support
