/*
 * Turns a wanted grid of cells into the escapes that bring the terminal up to date. Paint compares
 * each cell with shown_, its record of what was drawn, and for a changed one calls MoveTo, then
 * SetPen, then emits the character. Those two skip output when the tracked cursor or pen already
 * fits, so all output to the terminal must respect that tracked state.
 */
#include "host/terminal/cell_painter.h"

#include "host/terminal/cp437.h"

namespace frontend {

void CellGrid::Write(int column, int row, const std::u32string& text, Rgb foreground, Rgb background) {
  if (row < 0 || row >= rows_) return;
  for (char32_t character : text) {
    if (column >= 0 && column < columns_) At(column, row) = Cell{character, foreground, background, false};
    // Advances for clipped characters too: text written at column -2 appears from its third
    // character on.
    ++column;
  }
}

void CellPainter::MoveTo(int column, int row, std::string& out) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  // Grid positions start at 0 but the terminal's at 1, so (0, 0) becomes ESC [1;1H.
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
  cursorColumn_ = column;
  cursorRow_ = row;
}

void CellPainter::SetPen(const Cell& cell, std::string& out) {
  if (penKnown_ && pen_.foreground == cell.foreground && pen_.background == cell.background &&
      pen_.blink == cell.blink) {
    return;
  }
  // The leading 0 resets everything, which turns off an earlier blink; both colours must therefore
  // be sent again.
  out += "\x1b[0;";
  if (cell.blink) out += "5;";
  AppendSgrColour(out, cell.foreground, false, depth_);
  out += ';';
  AppendSgrColour(out, cell.background, true, depth_);
  out += 'm';
  pen_ = cell;
  penKnown_ = true;
}

void CellPainter::Paint(const CellGrid& wanted, std::string& out) {
  cursorColumn_ = cursorRow_ = -1;  // the cursor was left where the console's cursor is
  const bool fresh = shown_.empty() || columns_ != wanted.Columns() || rows_ != wanted.Rows();
  if (fresh) {
    out += "\x1b[0m\x1b[2J";
    columns_ = wanted.Columns();
    rows_ = wanted.Rows();
    shown_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
    penKnown_ = false;
  }
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const Cell& cell = wanted.At(column, row);
      Cell& shown = shown_[static_cast<size_t>(row * columns_ + column)];
      // After a clear every cell is drawn, even one equal to the blank just stored in shown_.
      if (!fresh && cell == shown) continue;
      MoveTo(column, row, out);
      SetPen(cell, out);
      if (column == columns_ - 1 && row == rows_ - 1) {
        out += "\x1b[X";  // erase in the pen's background; the cursor stays
        shown = Cell{U' ', cell.foreground, cell.background, cell.blink};
        continue;
      }
      AppendUtf8(out, cell.character);
      shown = cell;
      // After the last column the cursor waits to wrap; its position is not to be trusted.
      cursorColumn_ = column + 1 < columns_ ? column + 1 : -1;
    }
  }
}

void AppendCursor(std::string& out, bool visible, int column, int row) {
  if (!visible) {
    out += "\x1b[?25l";
    return;
  }
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + "H\x1b[3 q\x1b[?25h";
}

}  // namespace frontend
