/*
 * Drives the text console through its pc:: calls and reads the result back from the emulated
 * adapter: cells, attributes and cursor. The calls name no machine, so a TestMachine has to exist
 * before the first of them; the first fixture holds one as a member and sets text mode 3 before
 * the test body runs. Positions count from 1. Window corners and screen lookups are relative to
 * the screen, while Gotoxy, Wherex and Wherey are relative to the window. A second fixture repeats
 * a short check on several adapters and also reads the cursor shape from the CRT controller.
 */
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "pc/vga/video_adapter.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::Textmode(3); }
  testing_support::TextScreen Screen() const { return machine_.Screen(); }
  TestMachine machine_;
};

TEST_F(ConsoleTest, WrittenTextShowsInTheCellsWithItsAttribute) {
  pc::Gotoxy(5, 3);
  pc::Textbackground(1);
  pc::Textcolor(14);
  // The result counts the characters written: 5 for the word, a blank, 2 digits and the percent
  // sign. Starting at column 5, the cursor ends at 14.
  EXPECT_EQ(pc::Cprintf("%s %d%%", "Velmo", 42), 9);
  const auto screen = Screen();
  ASSERT_TRUE(screen.IsText());
  EXPECT_EQ(screen.Text(5, 3, 10), "Velmo 42% ");
  // The background is in the high four bits and the foreground in the low four: 1 and 14 give 1Eh.
  EXPECT_EQ(screen.Attribute(5, 3), 0x1E);
  EXPECT_EQ(screen.Attribute(13, 3), 0x1E);
  EXPECT_EQ(screen.Attribute(14, 3), 0x07);  // untouched cell of the cleared screen
  EXPECT_EQ(pc::Wherex(), 14);
  EXPECT_EQ(pc::Wherey(), 3);
}

TEST_F(ConsoleTest, HardwareCursorFollowsTheConsoleAndCanBeHidden) {
  pc::Window(11, 5, 40, 10);
  pc::Gotoxy(3, 2);
  auto screen = Screen();
  // Window column 3 with the left edge at 11 is screen column 11 + 3 - 1 = 13, and row 2 from top
  // 5 is 6.
  EXPECT_EQ(screen.CursorColumn(), 13);
  EXPECT_EQ(screen.CursorRow(), 6);
  EXPECT_EQ(pc::Wherex(), 3);
  EXPECT_EQ(pc::Wherey(), 2);
  pc::Setcursortype(pc::noCursor);
  EXPECT_FALSE(Screen().CursorVisible());
  pc::Setcursortype(pc::normalCursor);
  EXPECT_TRUE(Screen().CursorVisible());
}

TEST_F(ConsoleTest, ColoursSetForegroundWithBlinkAndBackgroundBits) {
  pc::Textcolor(15);
  pc::Textbackground(4);
  pc::Cprintf("a");
  pc::Textcolor(0x80 | 2);  // blinking green
  pc::Textbackground(7 | 8);  // the background takes three bits
  pc::Cprintf("b");
  EXPECT_EQ(Screen().Attribute(1, 1), 0x4F);
  // Blink is bit 7, the background 15 is cut to 7, and the foreground is 2: 80h + 70h + 2 = F2h.
  EXPECT_EQ(Screen().Attribute(2, 1), 0xF2);
}

TEST_F(ConsoleTest, LineFeedMovesDownAndCarriageReturnToTheLeftEdge) {
  pc::Window(21, 1, 60, 25);
  pc::Cprintf("ab\ncd\r\nef");
  const auto screen = Screen();
  EXPECT_EQ(screen.Text(21, 1, 2), "ab");
  EXPECT_EQ(screen.Text(23, 2, 2), "cd");  // "\n" alone keeps the column
  EXPECT_EQ(screen.Text(21, 3, 2), "ef");
}

TEST_F(ConsoleTest, TextWrapsAtTheWindowEdgeAndScrollsOnlyTheWindow) {
  pc::Gotoxy(1, 1);
  pc::Cprintf("outside-top");
  pc::Gotoxy(1, 5);
  pc::Cprintf("outside-bottom");
  pc::Window(3, 2, 7, 4);  // 5 columns, 3 rows
  pc::Textbackground(1);
  // Seventeen characters go into fifteen cells. The wrap after the C row scrolls the A row out,
  // and the two D's land on the new bottom row, leaving the cursor at column 3.
  pc::Cprintf("AAAAABBBBBCCCCCDD");
  auto screen = Screen();
  EXPECT_EQ(screen.Text(3, 2, 5), "BBBBB");
  EXPECT_EQ(screen.Text(3, 3, 5), "CCCCC");
  EXPECT_EQ(screen.Text(3, 4, 5), "DD   ");
  EXPECT_EQ(screen.Attribute(5, 4), 0x17);  // the new row is blank in the current colours
  EXPECT_EQ(screen.Text(1, 1, 11), "outside-top");
  EXPECT_EQ(screen.Text(1, 5, 14), "outside-bottom");
  EXPECT_EQ(screen.Text(1, 2, 2), "  ");
  EXPECT_EQ(pc::Wherex(), 3);
  EXPECT_EQ(pc::Wherey(), 3);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  pc::Window(1, 24, 80, 25);
  pc::Gotoxy(1, 1);
  pc::Cprintf("first");
  pc::Gotoxy(80, 2);
  pc::Cprintf("x");
  auto screen = Screen();
  // The cursor wraps as soon as the last cell is filled, so the x written on row 25 has already
  // moved up to row 24.
  EXPECT_EQ(screen.Text(80, 24, 1), "x");
  EXPECT_EQ(screen.Text(1, 23, 5), "     ");
  EXPECT_EQ(screen.Text(1, 24, 5), "     ");  // "first" scrolled out of the window
  EXPECT_EQ(pc::Wherey(), 2);
}

TEST_F(ConsoleTest, ClearToEndOfRowStopsAtTheWindowEdge) {
  pc::Cprintf("%s", std::string(80, '#').c_str());
  pc::Window(11, 1, 30, 25);
  pc::Gotoxy(6, 1);
  pc::Textbackground(5);
  pc::Clreol();
  auto screen = Screen();
  EXPECT_EQ(screen.Text(1, 1, 15), std::string(15, '#'));
  // Window column 6 is screen column 16, and the window ends at 30, so exactly 15 cells are
  // cleared.
  EXPECT_EQ(screen.Text(16, 1, 15), std::string(15, ' '));
  EXPECT_EQ(screen.Attribute(30, 1), 0x57);
  EXPECT_EQ(screen.Text(31, 1, 50), std::string(50, '#'));
  EXPECT_EQ(pc::Wherex(), 6);  // the cursor stays
}

TEST_F(ConsoleTest, ClearScreenFillsTheWindowAndHomesTheCursor) {
  pc::Textbackground(1);
  pc::Clrscr();
  pc::Window(1, 4, 80, 21);
  pc::Textbackground(7);
  pc::Gotoxy(10, 10);
  pc::Clrscr();
  auto screen = Screen();
  // Rows 3 and 22 border the window and must keep the colours of the first, full-screen clear.
  EXPECT_EQ(screen.Attribute(1, 3), 0x17);
  EXPECT_EQ(screen.Attribute(1, 4), 0x77);
  EXPECT_EQ(screen.Attribute(80, 21), 0x77);
  EXPECT_EQ(screen.Attribute(80, 22), 0x17);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 4);
}

TEST_F(ConsoleTest, PositionsOutsideTheWindowAndBadWindowsAreIgnored) {
  pc::Window(10, 10, 20, 12);
  pc::Gotoxy(2, 2);
  // The window has 11 columns and 3 rows, so 12 and 4 are the first values past its edges.
  const std::vector<std::pair<int, int>> badPositions{{0, 1}, {1, 0}, {12, 1}, {1, 4}};
  for (auto [x, y] : badPositions) {
    pc::Gotoxy(x, y);
    EXPECT_EQ(pc::Wherex(), 2) << x << "," << y;
    EXPECT_EQ(pc::Wherey(), 2) << x << "," << y;
  }
  const std::vector<std::array<int, 4>> badWindows{{0, 1, 80, 25}, {1, 1, 81, 25}, {5, 1, 4, 25}, {1, 6, 80, 5}};
  for (auto [left, top, right, bottom] : badWindows) pc::Window(left, top, right, bottom);
  pc::Gotoxy(11, 3);
  EXPECT_EQ(pc::Wherex(), 11);  // still the 11-column window
  // Column 12 would be accepted if one of the wider bad windows had taken effect.
  pc::Gotoxy(12, 3);
  EXPECT_EQ(pc::Wherex(), 11);
}

TEST_F(ConsoleTest, TextModeResetsWindowColoursAndCursor) {
  pc::Window(10, 10, 20, 12);
  pc::Textcolor(14);
  pc::Textbackground(1);
  pc::Textmode(3);
  EXPECT_EQ(pc::Wherex(), 1);
  EXPECT_EQ(pc::Wherey(), 1);
  // This position is reachable only if the window covers the whole screen again.
  pc::Gotoxy(80, 25);
  EXPECT_EQ(pc::Wherex(), 80);
  pc::Cprintf("z");
  EXPECT_EQ(Screen().Attribute(80, 24), 0x07);  // scrolled up from row 25
  EXPECT_EQ(Screen().Text(80, 24, 1), "z");
}

}  // namespace

namespace {

// The console on every kind of adapter: the same cells, the cursor shape fitted to the
// character height of the adapter's text mode.
class ConsoleAdapterTest : public ::testing::TestWithParam<std::pair<pc::AdapterKind, int>> {};

// The CRT controller as the adapter holds it (the EGA's cannot be read through the ports).
uint8_t Crtc(pc::Machine& machine, uint8_t index) { return machine.Video().Crtc()[index]; }

TEST_P(ConsoleAdapterTest, TextAndCursorShowOnTheAdapter) {
  // The machine is built in the test body because its adapter comes from the parameter.
  testing_support::TestMachineOptions options;
  options.adapter = GetParam().first;
  testing_support::TestMachine machine(options);
  pc::Textmode(3);
  pc::Gotoxy(40, 12);
  pc::Textcolor(10);
  pc::Cprintf("ok");
  pc::Setcursortype(pc::normalCursor);
  const auto screen = machine.Screen();
  EXPECT_EQ(screen.Text(40, 12, 2), "ok");
  EXPECT_EQ(screen.Attribute(41, 12), 0x0A);
  EXPECT_EQ(screen.CursorColumn(), 42);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_TRUE(screen.CursorVisible());
  const int characterHeight = GetParam().second;
  // Registers 0Ah and 0Bh hold the cursor's first and last scan line: 11 and 12 for a height of
  // 14, 13 and 14 for 16.
  EXPECT_EQ(Crtc(machine.Machine(), 0x0A), characterHeight - 3);
  EXPECT_EQ(Crtc(machine.Machine(), 0x0B), characterHeight - 2);
}

// The number is the character height in text mode 3, from which the test derives the cursor lines;
// a further adapter needs its own.
INSTANTIATE_TEST_SUITE_P(Adapters, ConsoleAdapterTest,
                         ::testing::Values(std::pair{pc::AdapterKind::ega, 14}, std::pair{pc::AdapterKind::vga, 16},
                                           std::pair{pc::AdapterKind::paradise, 16}));

}  // namespace
