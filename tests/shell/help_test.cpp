/*
 * Drives Showhelp with scripted keys and compares the text screen with the expected screens cell
 * by cell. The steps are queued before Showhelp runs; the host runs one each time the program
 * waits with no key queued, so a step sees a finished screen, checks it and supplies the key that
 * moves on. A wait beyond the last step throws KeysExhausted, so a help screen too many fails the
 * test.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "frame/directory.h"
#include "shell/command.h"
#include "shell/help_screens.h"
#include "shell/machine_fixture.h"
#include "shell/screen.h"
#include "video/svga_chipsets.h"

namespace shell_test {
namespace {

constexpr int lightGrey = 7, black = 0, blue = 1, red = 4;

class HelpTest : public ProgramTest {
 protected:
  HelpTest() {
    Start();
    std::strcpy(currentDirectory, "C:\\");
    std::memset(commandLine, ' ', commandLength);
    commandLine[commandLength] = '\0';
    // The frame has to be drawn before Showhelp: Expect also checks rows 1, 23 and 25, which help
    // must leave alone.
    Drawshellscreen();
  }

  // The help rows match the screen; the shell's rows around them stay.
  void Expect(const ExpectedScreen& screen) {
    // Rows without an expected entry are compared with 80 blanks, so leftover text fails too.
    for (int row = 3; row <= 22; ++row) {
      std::string text(80, ' ');
      for (const ExpectedRow& expected : screen.rows) {
        if (expected.row == row) text.replace(0, std::strlen(expected.text), expected.text);
      }
      // Columns count from 1 and string positions from 0, hence the - 1.
      if (row == screen.promptRow) text.replace(screen.promptColumn - 1, std::strlen(screen.prompt), screen.prompt);
      EXPECT_EQ(Text(row), text) << "row " << row;
    }
    // Last column of the prompt, included: 10 characters from column 5 end at 14.
    const int promptEnd = screen.promptColumn + static_cast<int>(std::strlen(screen.prompt)) - 1;
    EXPECT_TRUE(Colours(screen.promptRow, screen.promptColumn, promptEnd, lightGrey, red));
    EXPECT_TRUE(Colours(3, 1, 80, lightGrey, black));
    for (const Emphasis& span : screen.emphasised) {
      EXPECT_TRUE(Colours(span.row, span.first, span.last, lightGrey, blue)) << "row " << span.row;
      // The cells either side, where the row has them.
      if (span.first > 1) {
        EXPECT_TRUE(Colours(span.row, span.first - 1, span.first - 1, lightGrey, black)) << "row " << span.row;
      }
      if (span.last < 80) {
        EXPECT_TRUE(Colours(span.row, span.last + 1, span.last + 1, lightGrey, black)) << "row " << span.row;
      }
    }
    EXPECT_EQ(Text(1, 36, 45), "Velmo V2.1");
    EXPECT_EQ(Text(23, 1, 10), " Command: ");
    EXPECT_EQ(Text(25, 1, 8), " F1 Help");
  }

  int waits_ = 0;
  void Show(const ExpectedScreen& screen, pc::Key key) {
    // The screen is captured by reference and must outlive Showhelp; the key is copied, since the
    // parameter is gone when the step runs.
    Then([this, &screen, key] {
      ++waits_;
      Expect(screen);
      Keys({key});
    });
  }
};

TEST_F(HelpTest, FourScreensInOrder) {
  Show(usage, Ascii(' '));
  Show(parameters, Ascii('x'));
  Show(colours, down);
  Show(videoModes, Ascii(' '));
  Showhelp();
  EXPECT_EQ(waits_, 4);
  EXPECT_FALSE(pc::Kbhit());
}

TEST_F(HelpTest, EscapeLeavesFromTheFirstThreeScreens) {
  for (int screens = 1; screens <= 3; ++screens) {
    SCOPED_TRACE(screens);
    waits_ = 0;
    const ExpectedScreen* order[] = {&usage, &parameters, &colours};
    for (int screen = 0; screen < screens; ++screen) {
      // With screens = 2, usage gets a space and parameters gets Esc.
      Show(*order[screen], screen + 1 == screens ? escape : Ascii(' '));
    }
    Showhelp();
    EXPECT_EQ(waits_, screens);
  }
}

// The chipset rows are the program's own text, written out: they name every chipset the
// user may name, in the chipset table's order.
TEST_F(HelpTest, TheVideoModesScreenNamesEveryNameableChipset) {
  Show(usage, Ascii(' '));
  Show(parameters, Ascii(' '));
  Show(colours, Ascii(' '));
  std::vector<std::string> listed;
  Then([&] {
    // The added space keeps the last word of row 13 apart from the first of row 14 when the rows
    // are full. Without a comma, find gives npos and substr keeps the whole word.
    std::istringstream words(Text(13) + " " + Text(14));
    for (std::string word; words >> word;) listed.push_back(word.substr(0, word.find(',')));
    Keys({escape});
  });
  Showhelp();
  std::vector<std::string> nameable;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (row.named) nameable.emplace_back(row.name);
  }
  EXPECT_EQ(listed, nameable);
}

// F1 returns to usage from the second and third screens, giving 2 + 3 + 4 = 9 waits; on the last
// screen it leaves like other keys.
TEST_F(HelpTest, F1StartsAgainAndEveryKeyLeavesTheLastScreen) {
  Show(usage, Ascii(' '));
  Show(parameters, f1);
  Show(usage, Ascii(' '));
  Show(parameters, Ascii(' '));
  Show(colours, f1);
  Show(usage, Ascii(' '));
  Show(parameters, Ascii(' '));
  Show(colours, Ascii(' '));
  Show(videoModes, f1);
  Showhelp();
  EXPECT_EQ(waits_, 9);
  EXPECT_FALSE(pc::Kbhit());  // the second code of F1 was read

  waits_ = 0;
  // F1 on the first screen shows it once more: 1 + 4 = 5 waits.
  Show(usage, f1);
  Show(usage, Ascii(' '));
  Show(parameters, Ascii(' '));
  Show(colours, Ascii(' '));
  Show(videoModes, escape);
  Showhelp();
  EXPECT_EQ(waits_, 5);
}

}  // namespace
}  // namespace shell_test
