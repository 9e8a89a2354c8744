/*
 * Checks the escape sequences that turn a grid of coloured characters into terminal output. The
 * painter remembers what it painted last: its first frame clears the screen, and later ones write
 * only the cells that differ. The colour depth given to the constructor decides how colours are
 * coded.
 */
#include "host/terminal/cell_painter.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

const Rgb white{255, 255, 255}, blue{0, 0, 170};

TEST(CellPainter, FirstFrameClearsThenOnlyChangesAreWritten) {
  CellPainter painter(ColourDepth::direct);
  CellGrid grid(10, 3);
  grid.Write(0, 0, U"Hello", white, blue);
  std::string first;
  painter.Paint(grid, first);
  EXPECT_TRUE(first.starts_with("\x1b[0m\x1b[2J"));
  EXPECT_NE(first.find("Hello"), std::string::npos);
  EXPECT_NE(first.find("38;2;255;255;255;48;2;0;0;170m"), std::string::npos);

  std::string unchanged;
  painter.Paint(grid, unchanged);
  EXPECT_EQ(unchanged, "");

  grid.Write(1, 0, U"a", white, blue);
  std::string change;
  painter.Paint(grid, change);
  // The grid counts from 0 and the terminal from 1, row first: column 1, row 0 becomes 1;2H.
  EXPECT_EQ(change, "\x1b[1;2H\x1b[0;38;2;255;255;255;48;2;0;0;170ma");
}

// A character written in the bottom right corner can scroll the terminal; CSI X erases one cell in
// the current background without moving the cursor.
TEST(CellPainter, TheLastCellIsErasedInItsColourNeverWritten) {
  CellPainter painter(ColourDepth::direct);
  CellGrid grid(4, 2);
  grid.Write(3, 1, U"Z", white, blue);
  std::string out;
  painter.Paint(grid, out);
  EXPECT_EQ(out.find('Z'), std::string::npos);
  EXPECT_TRUE(out.ends_with("\x1b[0;38;2;255;255;255;48;2;0;0;170m\x1b[X"));
}

TEST(CellPainter, SixteenColoursInAnsiOrder) {
  CellPainter painter(ColourDepth::basic16);
  CellGrid grid(4, 2);
  // ANSI numbers red 1 and blue 4, the reverse of the PC's order.
  grid.Write(0, 0, U"x", Rgb{0xFF, 0xFF, 0x55}, Rgb{0xAA, 0, 0});  // yellow on red
  grid.Write(1, 0, U"y", Rgb{0x55, 0x55, 0xFF}, Rgb{0, 0, 0xAA});  // light blue on blue
  std::string out;
  painter.Paint(grid, out);
  EXPECT_NE(out.find("\x1b[0;93;41mx"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;94;44my"), std::string::npos);
}

TEST(CellPainter, InvalidateRedrawsEverything) {
  CellPainter painter(ColourDepth::direct);
  CellGrid grid(5, 2);
  grid.Write(0, 0, U"abc", white, blue);
  std::string out;
  painter.Paint(grid, out);
  painter.Invalidate();
  out.clear();
  painter.Paint(grid, out);
  EXPECT_TRUE(out.starts_with("\x1b[0m\x1b[2J"));
  EXPECT_NE(out.find("abc"), std::string::npos);
}

}  // namespace
}  // namespace frontend

namespace frontend {
namespace {

TEST(CellPainter, In256ColoursTextColoursStayTheTerminals) {
  CellPainter painter(ColourDepth::indexed256);
  CellGrid grid(4, 2);
  grid.Write(0, 0, U"x", Rgb{0xAA, 0xAA, 0xAA}, Rgb{0, 0, 0xAA});  // light grey on blue
  grid.Write(1, 0, U"y", Rgb{0xFF, 0x87, 0x00}, Rgb{0x12, 0x12, 0x12});  // a cube and a grey
  std::string out;
  painter.Paint(grid, out);
  // The standard PC colours keep the basic codes 37 and 44. The orange is cube entry 16 + 36 * 5 +
  // 6 * 2 + 0 = 208, and grey 0x12 is 232 + (18 - 8) / 10 = 233.
  EXPECT_NE(out.find("\x1b[0;37;44mx"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;38;5;208;48;5;233my"), std::string::npos);
}

}  // namespace
}  // namespace frontend
