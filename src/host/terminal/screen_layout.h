// What the emulated screen looks like in character cells: the text screen cell for cell,
// a picture as half blocks, and where a picture goes on the terminal.
#pragma once

#include "host/terminal/cell_painter.h"
#include "pc/machine.h"

namespace frontend {

struct CellRect {
  int column = 0, row = 0, columns = 0, rows = 0;
  bool operator==(const CellRect&) const = default;
};

// The text screen, centred on the terminal; false (and a notice instead) when the
// terminal is too small for it.
bool DrawText(const pc::ScanOut& screen, CellGrid& grid);

// Cells in which a 4:3 picture fits the grid, centred. Cells are cellWidth x cellHeight
// pixels (any unit: 1 x 2 when unknown).
CellRect PictureArea(int columns, int rows, int cellWidth, int cellHeight);

// The picture in the area as upper half blocks, two pixel rows per cell, each the average
// of the screen pixels it covers.
void DrawBlocks(const pc::ScanOut& screen, CellRect area, CellGrid& grid);

}  // namespace frontend
