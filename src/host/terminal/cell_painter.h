// The terminal as a grid of character cells, redrawn by difference: the painter remembers
// what it drew and writes escapes only for the cells that change.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/colours.h"

namespace frontend {

struct Cell {
  char32_t character = U' ';
  Rgb foreground, background;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// What the terminal should show: one cell per position, blank black by default.
class CellGrid {
 public:
  CellGrid(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns * rows)) {}
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  Cell& At(int column, int row) { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  const Cell& At(int column, int row) const { return cells_[static_cast<size_t>(row * columns_ + column)]; }
  // Writes text from (column, row) on, clipped at the grid's edge.
  void Write(int column, int row, const std::u32string& text, Rgb foreground, Rgb background);

 private:
  int columns_, rows_;
  std::vector<Cell> cells_;
};

class CellPainter {
 public:
  explicit CellPainter(ColourDepth depth) : depth_(depth) {}
  // The next Paint starts from a cleared terminal (after a resize or an image drawn over the cells).
  void Invalidate() { shown_.clear(); }
  // Appends to out what turns the terminal into `wanted`. The terminal's last cell is
  // never written (a character there would scroll some terminals); only its background
  // is set by erasing it.
  void Paint(const CellGrid& wanted, std::string& out);

 private:
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const Cell& cell, std::string& out);

  ColourDepth depth_;
  std::vector<Cell> shown_;
  int columns_ = 0, rows_ = 0;
  int cursorColumn_ = -1, cursorRow_ = -1;  // -1: unknown
  bool penKnown_ = false;
  Cell pen_;
};

// Moves the terminal's cursor and shows it as a blinking underline, or hides it.
void AppendCursor(std::string& out, bool visible, int column, int row);

}  // namespace frontend
