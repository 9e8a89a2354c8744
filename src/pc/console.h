// The text console as a DOS compiler's conio library drives it: characters and attributes
// written straight into the colour text memory at B800h, the hardware cursor kept in the
// CRT controller (location 0Eh/0Fh, shape 0Ah/0Bh). Coordinates are 1-based and relative
// to the output window; the cursor is kept in screen cells, 0-based.
//
// Like conio's cprintf, "\n" moves down one row without returning to the left edge ("\r"
// does that), text wraps at the window's right edge, and moving below the window's last
// row scrolls the window up one row, the new row blank in the current attribute.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

class Console {
 public:
  static constexpr int columns = 80, rows = 25;

  explicit Console(Machine& machine) : machine_(machine) {}

  void SetTextMode(int mode);  // int 10h AH=00h; the window becomes the full screen
  void SetWindow(int left, int top, int right, int bottom);  // ignored unless on screen
  void ClearWindow();
  void ClearToEndOfRow();
  void MoveCursor(int x, int y);  // ignored outside the window
  int CursorX() const { return cursorColumn_ - left_ + 1; }
  int CursorY() const { return cursorRow_ - top_ + 1; }
  void SetCursorVisible(bool visible);
  void SetForeground(int colour);  // bits 0-3 and the blink bit 7
  void SetBackground(int colour);  // bits 0-2
  uint8_t Attribute() const { return attribute_; }
  void Write(std::string_view text);

 private:
  void Put(int column, int row, uint8_t character, uint8_t attribute);
  void NextRow();
  void ScrollWindow();
  void PlaceHardwareCursor();
  void WriteCrtc(uint8_t index, uint8_t value);

  Machine& machine_;
  // The window, 0-based screen cells, both ends included.
  int left_ = 0, top_ = 0, right_ = columns - 1, bottom_ = rows - 1;
  int cursorColumn_ = 0, cursorRow_ = 0;
  uint8_t attribute_ = 0x07;  // light grey on black
};

}  // namespace pc
