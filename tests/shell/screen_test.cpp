/*
 * Checks the shell's frame, message row and tones by reading back characters, attributes, cursor
 * and recorded tones from the emulated machine. The fixture fills the globals that show up in the
 * frame, and each test then draws. Showmessage waits for a key, so its tests queue a step first:
 * checks inside the step see the message, checks after the call see the row restored.
 */
#include "shell/screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/directory.h"
#include "shell/command.h"
#include "shell/machine_fixture.h"

namespace shell_test {
namespace {

// Leaves the frame undrawn: tests call Drawshellscreen themselves, and one relies on screenDrawn
// still being 0.
class ScreenTest : public ProgramTest {
 protected:
  ScreenTest() {
    Start();
    std::strcpy(currentDirectory, "C:\\PICTURES");
    std::memset(commandLine, ' ', commandLength);
    commandLine[commandLength] = '\0';
    // Copies two characters and no terminator, so the blanks behind them stay and the string keeps
    // its full commandLength.
    std::memcpy(commandLine, "-m", 2);
  }
};

constexpr int blue = 1, red = 4, magenta = 5, lightGrey = 7, yellow = 14, white = 15, black = 0;

TEST_F(ScreenTest, FrameRowsAndColours) {
  Drawshellscreen();
  EXPECT_EQ(screenDrawn, 1);

  EXPECT_EQ(Text(1), std::string(35, ' ') + "Velmo V2.1" + std::string(35, ' '));
  EXPECT_TRUE(Colours(1, 1, 80, lightGrey, black));

  // 12 columns of label, 11 of path and 57 blanks make the 80 of a row.
  EXPECT_EQ(Text(2), " Directory: C:\\PICTURES" + std::string(57, ' '));
  EXPECT_TRUE(Colours(2, 1, 80, blue, white));
  for (int row = 3; row <= 24; ++row) {
    // Row 23 is the command row, with colours of its own, checked below.
    if (row == 23) continue;
    EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
    EXPECT_TRUE(Colours(row, 1, 80, blue, white)) << row;
  }

  EXPECT_EQ(Text(23), " Command: -m" + std::string(68, ' '));
  EXPECT_TRUE(Colours(23, 1, 10, magenta, white));
  EXPECT_TRUE(Colours(23, 11, 80, black, white));

  // Each escape is one byte and one cell, so legend.size() is also the width in columns: 77,
  // leaving 3 blanks.
  const std::string legend =
      " F1 Help  ESC Exit  \x18\x19 Tab Select file  \x1B\x1A Bksp Del Edit cmd  \x11\xC4\xD9 Process cmd";
  EXPECT_EQ(Text(25), legend + std::string(80 - legend.size(), ' '));
  // Key names red on light grey, descriptions black on light grey, the rest light grey.
  const int keyEnds[] = {4, 14, 27, 52, 66};
  const int descriptionEnds[] = {10, 20, 40, 62, 77};
  int column = 1;
  for (int pair = 0; pair < 5; ++pair) {
    EXPECT_TRUE(Colours(25, column, keyEnds[pair], lightGrey, red)) << pair;
    EXPECT_TRUE(Colours(25, keyEnds[pair] + 1, descriptionEnds[pair], lightGrey, black)) << pair;
    // The spans join without a gap: pair 0 is red in columns 1 to 4 and black in 5 to 10, so pair
    // 1 starts at 11.
    column = descriptionEnds[pair] + 1;
  }
  EXPECT_TRUE(Colours(25, 78, 80, lightGrey, black));
  EXPECT_TRUE(machine_->Scanout().cursorVisible);
}

TEST_F(ScreenTest, LongDirectoryStopsAtTheScreenEdge) {
  std::memset(currentDirectory, 'D', directoryLength - 1);
  currentDirectory[directoryLength - 1] = '\0';
  Drawshellscreen();
  // The 12 columns of the label leave room for 68 characters; row 3 staying blank shows that the
  // rest does not wrap.
  EXPECT_EQ(Text(2), " Directory: " + std::string(68, 'D'));
  EXPECT_EQ(Text(3), std::string(80, ' '));
}

TEST_F(ScreenTest, PlacetextMovesAndColours) {
  Drawshellscreen();
  // Offsets 5 and -1 reach column 6 of row 22, one row above the command row, yet the text takes
  // the command label's colours.
  Placetext(commandArea, 5, -1);
  pc::Cprintf("X");
  EXPECT_EQ(Text(22, 6, 6), "X");
  EXPECT_EQ(Attribute(6, 22), magenta << 4 | white);
}

TEST_F(ScreenTest, TonesHaveTheirPitchAndLength) {
  Hightone();
  Lowtone();
  ASSERT_EQ(Tones().size(), 2U);
  EXPECT_EQ(Tones()[0].frequencyHz, 2000U);
  EXPECT_EQ(Tones()[0].durationMs, 30U);
  EXPECT_EQ(Tones()[1].frequencyHz, 220U);
  EXPECT_EQ(Tones()[1].durationMs, 50U);
  // No frequency is left sounding once both tones have ended.
  EXPECT_FALSE(machine_->Beeper().SoundingHz().has_value());
}

TEST_F(ScreenTest, MessageBeforeTheShellScreenDrawsTheFrameFirst) {
  ASSERT_EQ(screenDrawn, 0);
  Then([&] {
    EXPECT_EQ(Text(1, 36, 45), "Velmo V2.1");
    EXPECT_EQ(Text(24), " Invalid drive " + std::string(65, ' '));
    EXPECT_TRUE(Colours(24, 1, 15, red, yellow));
    EXPECT_TRUE(Colours(24, 16, 80, blue, white));
    EXPECT_FALSE(machine_->Scanout().cursorVisible);
    Keys({up});  // an extended key: both of its codes are consumed
  });
  Showmessage(" Invalid drive ");
  EXPECT_FALSE(pc::Kbhit());
  EXPECT_EQ(Text(24), std::string(80, ' '));
  EXPECT_TRUE(Colours(24, 1, 80, blue, white));
  ASSERT_EQ(Tones().size(), 1U);
  EXPECT_EQ(Tones()[0].frequencyHz, 220U);
}

TEST_F(ScreenTest, MessagePutsTheCursorBack) {
  Drawshellscreen();
  // Column first, then row, the order in which Cursor returns them. The cursor is hidden while a
  // message shows, so both its place and its visibility have to come back.
  pc::Gotoxy(17, 23);
  Then([&] { Keys({Ascii('q')}); });
  Showmessage(" Unknown option ");
  EXPECT_EQ(Cursor(), std::make_pair(17, 23));
  EXPECT_TRUE(machine_->Scanout().cursorVisible);
  EXPECT_EQ(Text(1, 36, 45), "Velmo V2.1");  // not redrawn
}

}  // namespace
}  // namespace shell_test
