/*
 * Turns 1-based window coordinates into 0-based screen cells and writes character and attribute
 * bytes straight to text memory, wrapping and scrolling inside the window. The window edges,
 * cursor cell and attribute are shared state that SetTextMode resets. Methods that move the cursor
 * change the fields first and then send the final cell to the CRT controller, while Put leaves the
 * cursor alone.
 */
#include "pc/console.h"

#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/port_bus.h"

namespace pc {
namespace {

constexpr uint16_t textSegment = 0xB800;
constexpr uint16_t crtcIndexPort = 0x3D4, crtcDataPort = 0x3D5;
// CRT controller registers.
constexpr uint8_t cursorStart = 0x0A, cursorEnd = 0x0B;
constexpr uint8_t cursorLocationHigh = 0x0E, cursorLocationLow = 0x0F;
constexpr uint8_t cursorDisable = 0x20;  // cursor start register, bit 5
// The BIOS data area's character height (the EGA's CRT controller cannot be read back).
constexpr uint16_t biosDataSegment = 0x0040, biosCharacterHeight = 0x0085;

// A cell takes two bytes, character then attribute: column 5 of row 2 starts at (160 + 5) * 2 =
// 330.
uint16_t CellOffset(int column, int row) {
  return static_cast<uint16_t>((row * Console::columns + column) * 2);
}

}  // namespace

void Console::SetTextMode(int mode) {
  Registers registers;
  // The mask keeps AH zero, the set-mode function, whatever high bits mode carries.
  registers.ax = static_cast<uint16_t>(mode & 0xFF);
  Int10(registers);
  left_ = top_ = 0;
  right_ = columns - 1;
  bottom_ = rows - 1;
  cursorColumn_ = cursorRow_ = 0;
  attribute_ = 0x07;
  PlaceHardwareCursor();
}

void Console::SetWindow(int left, int top, int right, int bottom) {
  // Checked before a field changes, so a refused call keeps the old window and cursor.
  if (left < 1 || top < 1 || right > columns || bottom > rows || left > right || top > bottom) return;
  left_ = left - 1;
  top_ = top - 1;
  right_ = right - 1;
  bottom_ = bottom - 1;
  cursorColumn_ = left_;
  cursorRow_ = top_;
  PlaceHardwareCursor();
}

void Console::ClearWindow() {
  for (int row = top_; row <= bottom_; ++row)
    for (int column = left_; column <= right_; ++column) Put(column, row, ' ', attribute_);
  cursorColumn_ = left_;
  cursorRow_ = top_;
  PlaceHardwareCursor();
}

void Console::ClearToEndOfRow() {
  for (int column = cursorColumn_; column <= right_; ++column) Put(column, cursorRow_, ' ', attribute_);
}

void Console::MoveCursor(int x, int y) {
  if (x < 1 || y < 1 || x > right_ - left_ + 1 || y > bottom_ - top_ + 1) return;
  cursorColumn_ = left_ + x - 1;
  cursorRow_ = top_ + y - 1;
  PlaceHardwareCursor();
}

void Console::SetCursorVisible(bool visible) {
  if (!visible) {
    WriteCrtc(cursorStart, cursorDisable);
    return;
  }
  // The underline sits on the two scan lines above the cell's last one, whatever the
  // character height of the mode (14 on an EGA, 16 on a VGA).
  int height = Peekb(biosDataSegment, biosCharacterHeight);
  int start = height > 2 ? height - 3 : 0;
  WriteCrtc(cursorStart, static_cast<uint8_t>(start));
  WriteCrtc(cursorEnd, static_cast<uint8_t>(start + 1));
}

void Console::SetForeground(int colour) {
  // Keeps background bits 4-6 and replaces the rest: 0x17 with colour 0x8E becomes 0x9E.
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Console::SetBackground(int colour) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::Write(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      cursorColumn_ = left_;
    } else if (c == '\n') {
      NextRow();
    } else {
      Put(cursorColumn_, cursorRow_, static_cast<uint8_t>(c), attribute_);
      // Wraps as soon as the last column is filled, so the cursor stays inside the window, and a
      // character in the bottom right cell scrolls at once.
      if (++cursorColumn_ > right_) {
        cursorColumn_ = left_;
        NextRow();
      }
    }
  }
  PlaceHardwareCursor();
}

void Console::NextRow() {
  if (cursorRow_ < bottom_)
    ++cursorRow_;
  else
    ScrollWindow();
}

void Console::ScrollWindow() {
  // Goes from the top down so that each row is read before it is overwritten; a one-row window is
  // only blanked.
  for (int row = top_; row < bottom_; ++row) {
    for (int column = left_; column <= right_; ++column) {
      uint16_t below = CellOffset(column, row + 1);
      Put(column, row, Peekb(textSegment, below), Peekb(textSegment, static_cast<uint16_t>(below + 1)));
    }
  }
  for (int column = left_; column <= right_; ++column) Put(column, bottom_, ' ', attribute_);
}

void Console::Put(int column, int row, uint8_t character, uint8_t attribute) {
  uint16_t offset = CellOffset(column, row);
  Pokeb(textSegment, offset, character);
  Pokeb(textSegment, static_cast<uint16_t>(offset + 1), attribute);
}

void Console::PlaceHardwareCursor() {
  // Counted in cells, not bytes: row 10, column 0 is 800, sent as 3 and 0x20.
  int location = cursorRow_ * columns + cursorColumn_;
  WriteCrtc(cursorLocationHigh, static_cast<uint8_t>(location >> 8));
  WriteCrtc(cursorLocationLow, static_cast<uint8_t>(location));
}

void Console::WriteCrtc(uint8_t index, uint8_t value) {
  // The index selects the register that the data write then reaches, so the order matters.
  machine_.Bus().Write8(crtcIndexPort, index);
  machine_.Bus().Write8(crtcDataPort, value);
}

}  // namespace pc
