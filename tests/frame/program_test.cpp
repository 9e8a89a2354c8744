/*
 * Runs the program's start, first command and end inside the test process on an emulated machine,
 * and checks exit status, printed text, screen and globals. A test prepares environment, disk or
 * configuration, then calls Start. The steps given to Then are queued before Run and take effect
 * while it runs: they look at the program's state and supply the keys that carry it to the next
 * step. Run hands back the exit status, so checks after it see what the program left behind. A few
 * tests call a single function such as Breakhandler or Resetsettings directly after Start instead.
 */
#include "frame/directory.h"
#include "frame/fatal.h"
#include "frame/program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

#include "frame/settings.h"
#include "shell/command.h"
#include "shell/machine_fixture.h"
#include "shell/screen.h"
#include "support/program_exit.h"
#include "video/svga.h"
#include "video/svga_chipsets.h"

namespace {

using shell_test::Ascii;
using shell_test::escape;

constexpr int black = 0, lightGrey = 7;

class ProgramStartTest : public shell_test::ProgramTest {
 protected:
  // A failed ASSERT_TRUE leaves only this helper, so the calling test still carries on with its
  // own later checks.
  void ExpectClearedTextScreen() const {
    const pc::ScanOut screen = machine_->Scanout();
    ASSERT_TRUE(screen.text);
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(Text(row), std::string(80, ' ')) << row;
      EXPECT_TRUE(Colours(row, 1, 80, black, lightGrey)) << row;
    }
  }
};

TEST_F(ProgramStartTest, VelmoNamingNoModeIsFatalBeforeTheShell) {
  Environment("VELMO", "vga512");
  Start();
  EXPECT_EQ(Run({"-m", "A.GIF"}), 255);
  // The whole output is compared, so this also shows that no banner is printed on the fatal path.
  EXPECT_EQ(output_,
            "velmo: Unrecognized video mode in SET VELMO=mode\n"
            "Allowable values: ega, vga, vga16, vga256, vga256x, svga,\n"
            "aheada, aheadb, ativga, chipstech, everex, oaktech,\n"
            "paradise, trident, tseng, tseng4, video7\n");
  EXPECT_EQ(screenDrawn, 0);
  EXPECT_STREQ(pictureName, "");  // the arguments were never carried out
  ExpectClearedTextScreen();
}

// The message is the program's own text, written out in full: after the plain modes it
// names every chipset the user may name, in the chipset table's order.
TEST_F(ProgramStartTest, TheBadVelmoMessageListsEveryNameableChipset) {
  Environment("VELMO", "none");
  Start();
  EXPECT_EQ(Run({}), 255);
  std::vector<std::string> listed;
  std::string word;
  // Reading starts just behind "svga,", so the plain modes before it are not collected.
  for (const char c : output_.substr(output_.find("svga,") + 5)) {
    if (c != ',' && c != ' ' && c != '\n') {
      word += c;
    } else if (!word.empty()) {
      // A word is stored only when a separator follows it; the last name, video7, is collected
      // because the message ends in a newline.
      listed.push_back(word);
      word.clear();
    }
  }
  std::vector<std::string> nameable;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (row.named) nameable.emplace_back(row.name);
  }
  // Vectors compare element by element, so a missing name, an extra one or a different order all
  // fail.
  EXPECT_EQ(listed, nameable);
}

TEST_F(ProgramStartTest, VelmoInAnyCaseIsAccepted) {
  Environment("VELMO", "vGa256X");
  Start();
  Then([&] {
    EXPECT_EQ(VideoType, VGA256X);
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
}

TEST_F(ProgramStartTest, VelmoChipsetNameMarksTheChipset) {
  Environment("VELMO", "TRIDENT");
  Start();
  Then([&] {
    EXPECT_EQ(VideoType, SVGACHIP);
    EXPECT_TRUE(svgaChipset.trident);
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
}

TEST_F(ProgramStartTest, NormalEndPrintsTheBannerOnly) {
  Start();
  Then([&] {
    // Nothing has been printed while the program is still running; the banner comes at the end.
    EXPECT_TRUE(output_.empty());
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(output_.rfind("\nVelmo V2.1", 0), 0U);
  EXPECT_EQ(output_.back(), '\n');
  EXPECT_EQ(output_.find("velmo:"), std::string::npos);
  ExpectClearedTextScreen();
}

TEST_F(ProgramStartTest, CommandLineHoldsTheArgumentsEachFollowedByABlank) {
  Start();
  Then([&] { Keys({Ascii(' ')}); });  // the message of the first command
  Then([&] {
    // The arguments take 3 + 4 + 11 = 18 positions, the end mark is at 18 and one blank follows at
    // 19. The s suffix keeps the characters behind the embedded zero, where a plain C string would
    // stop.
    EXPECT_EQ(std::string(commandLine, 20), "-b 150 NOFILE.GIF \0  "s.substr(0, 20));
    Keys({escape});
  });
  EXPECT_EQ(Run({"-b", "150", "NOFILE.GIF"}), 0);
}

// The arguments fill the whole line, typed part and selected file's positions alike, for
// the first command; one that would run past position 69 is left out whole, with the
// ones after it, since cut short -b150 would become -b1. Afterwards the cycle gives
// positions 57 .. 69 to the selected file and the cursor stays inside the typed part.
// Without the name the last option word is the operand.
struct FirstCommandCase {
  const char* name;
  int options;              // -m words before the last two
  const char* option;       // then this one
  bool shown;               // the name is on the line: the picture is displayed
  int cursorColumn;         // in the first cycle
};

class FirstCommandTest : public ProgramStartTest, public ::testing::WithParamInterface<FirstCommandCase> {};

TEST_P(FirstCommandTest, ArgumentsFillTheWholeLine) {
  const FirstCommandCase& c = GetParam();
  std::vector<std::string> arguments(static_cast<size_t>(c.options), "-m");
  arguments.insert(arguments.end(), {c.option, "GRAD.GIF"});
  std::string line;
  // When the name does not fit, the expected line ends with the last option word and its blank.
  for (size_t i = 0; i < arguments.size() - (c.shown ? 0 : 1); ++i) line += arguments[i] + " ";
  // A line of 71 still fits by giving up its final blank, since positions 0 to 69 hold text.
  if (line.size() > 70) line.pop_back();
  // As the first command sees it: the end mark after the arguments, blanks to position 69.
  std::string whole = line;
  whole.resize(70, ' ');
  // A line of exactly 70 has no room for an end mark among the text; the zero appended at position
  // 70 ends it.
  if (line.size() < 70) whole[line.size()] = '\0';
  whole += '\0';

  File("GRAD.GIF", shell_test::TwoColourPicture());
  Start();
  Then([&] {
    if (c.shown) {
      EXPECT_FALSE(machine_->Scanout().text);
      // Comparing sizeof commandLine bytes covers the text behind the end mark and the closing
      // zero too.
      EXPECT_EQ(std::string(commandLine, sizeof commandLine), whole);
    } else {
      EXPECT_EQ(Text(24, 1, 24), " Invalid command format ");
    }
    Keys({Ascii(' ')});
  });
  Then([&] {
    EXPECT_STREQ(pictureName, c.shown ? "GRAD.GIF" : "");
    // Only positions 0 to 56 are compared, because the selected file has taken over the rest by
    // now.
    EXPECT_EQ(std::string(commandLine, 57), whole.substr(0, 57));
    EXPECT_EQ(Cursor(), std::make_pair(c.cursorColumn, 23));
    Keys({escape});
  });
  EXPECT_EQ(Run(arguments), 0);
}

// In p57, sixteen "-m " words take 48 positions and "GRAD.GIF " 9, giving 57. In p70 the sum is 57
// + 5 + 9 = 71, which fits once the last blank is dropped. In p71 it is 57 + 6 + 8 = 71 even
// without that blank, so the name is left out and the line is 63 long.
INSTANTIATE_TEST_SUITE_P(Lengths, FirstCommandTest,
                         ::testing::Values(FirstCommandCase{"p57", 15, "-m", true, 67},
                                           FirstCommandCase{"p60", 16, "-m", true, 68},
                                           FirstCommandCase{"p69", 19, "-m", true, 68},
                                           FirstCommandCase{"p70", 19, "-mns", true, 68},
                                           FirstCommandCase{"p71", 19, "-mnsY", false, 68}),
                         [](const ::testing::TestParamInfo<FirstCommandCase>& test) { return std::string(test.param.name); });

TEST_F(ProgramStartTest, WithoutArgumentsTheLineIsAnEndMarkAndBlanks) {
  Start();
  Then([&] {
    EXPECT_EQ(commandLine[0], '\0');
    // Positions 57 to 69 are not checked here, as they belong to the selected file.
    EXPECT_EQ(std::string(commandLine + 1, 56), std::string(56, ' '));
    EXPECT_EQ(commandLine[70], '\0');
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
}

TEST_F(ProgramStartTest, CtrlBreakAbortsWithItsLine) {
  Directory("GIFS");
  Start();
  Then([&] {
    Type("GIFS\\");
    Keys({shell_test::enter});
  });
  // By this second step the program has changed into GIFS, which lets the directory check after
  // Run tell staying there from going back.
  Then([&] {
    machine_->Keys().PressBreak();
    Keys({Ascii('x')});
  });
  const int status = Run({});
  EXPECT_NE(status, 0);
  EXPECT_EQ(output_, "control-Break hit.  Program aborting ...\n");
  EXPECT_EQ(machine_->Disk().CurrentDirectory(), "C:\\GIFS");  // not restored
  EXPECT_TRUE(machine_->Scanout().text);
}

TEST_F(ProgramStartTest, BreakhandlerAsksToEnd) {
  Start();
  pc::Registers registers;
  // A graphics mode is set first, so that the text screen found afterwards must be the handler's
  // doing.
  registers.ax = 0x0013;
  pc::Int10(registers);
  EXPECT_EQ(Breakhandler(), 0);
  EXPECT_TRUE(machine_->Scanout().text);
  EXPECT_EQ(output_, "control-Break hit.  Program aborting ...\n");
}

TEST_F(ProgramStartTest, FatalerrorClosesThePictureAndLeavesGraphics) {
  File("A.GIF", "GIF89a");
  Start();
  pictureFile = pc::Fopen("A.GIF", "rb");
  ASSERT_NE(pictureFile, nullptr);
  // Fatalerror sets pictureFile to null, so a copy of the pointer is kept to ask the disk whether
  // that file is still open.
  pc::File* opened = pictureFile;
  pc::Registers registers;
  registers.ax = 0x0012;
  pc::Int10(registers);
  ASSERT_FALSE(machine_->Scanout().text);

  // Starting from 0 makes the status check fail if Fatalerror returns without ending the program.
  int status = 0;
  try {
    Fatalerror("illegal code in GIF raster data");
  } catch (const testing_support::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 255);
  EXPECT_EQ(output_, "velmo: illegal code in GIF raster data\n");
  EXPECT_EQ(pictureFile, nullptr);
  EXPECT_EQ(machine_->Disk().Valid(opened), nullptr);
  ExpectClearedTextScreen();
}

TEST_F(ProgramStartTest, OverlongDirectoryIsShortenedAndTheWayBackKept) {
  std::string path;
  // Ten names of 8 characters and nine separators make 89; with "C:\" the full path is 92 long,
  // above the limit of 80.
  for (int level = 0; level < 10; ++level) path += (level == 0 ? "" : "/") + std::string("LEVEL00") + char('0' + level);
  Directory(path);
  StartIn(path);
  Start();
  const std::string full = machine_->Disk().CurrentDirectory();
  ASSERT_GT(full.size(), 80U);
  Then([&] {
    EXPECT_LT(std::strlen(currentDirectory), 80U);
    EXPECT_EQ(std::string(currentDirectory).rfind("C:\\...\\", 0), 0U);
    // Index 6 is the backslash behind the dots. The text from there on must equal the end of the
    // full path, so the shortened form resumes at a whole directory name.
    EXPECT_EQ(full.substr(full.size() - (std::strlen(currentDirectory) - 6)), currentDirectory + 6);
    EXPECT_EQ(Text(2, 1, 18), " Directory: C:\\...");
    EXPECT_EQ(Text(3), std::string(80, ' '));
    // Moving to the root makes the last check meaningful: the program has to return to the full
    // path, which the shortened text could not give it.
    Type("C:\\");
    Keys({shell_test::enter});
  });
  Then([&] {
    EXPECT_STREQ(currentDirectory, "C:\\");
    Keys({escape});
  });
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(machine_->Disk().CurrentDirectory(), full);
}

TEST_F(ProgramStartTest, FarHeapWithoutRoomForTheFileListIsFatal) {
  // The size has to be set before Start, which brings up the machine from this configuration.
  config_.farHeapKB = 16;  // the list of 1008 entries takes 19.7 KB
  Start();
  EXPECT_EQ(Run({"-m", "A.GIF"}), 255);
  EXPECT_EQ(output_, "velmo: insufficient memory for file list\n");
  EXPECT_STREQ(pictureName, "");  // before the first command
}

class ResetsettingsTest : public shell_test::ProgramTest {};

TEST_F(ResetsettingsTest, RestoresDefaultsAndAppliesVelmo) {
  struct Case {
    const char* velmo;  // null: not set
    int16_t videoType;
  };
  // A name that ends the program at startup, such as "bogus", here just leaves AUTODETECT.
  // "Tseng4" shows that case is ignored here as well.
  const Case cases[] = {{nullptr, AUTODETECT}, {"ega16", EGA}, {"Tseng4", SVGACHIP}, {"bogus", AUTODETECT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.velmo == nullptr ? "unset" : c.velmo);
    // Without this the VELMO of the previous case would still be set, and the unset case could not
    // be repeated in another order.
    config_.environment.clear();
    if (c.velmo != nullptr) Environment("VELMO", c.velmo);
    Start();
    viewSettings.brightness = 5;
    viewSettings.gamma = 2.0F;
    viewSettings.aspectRatio = 1.5F;
    viewSettings.autoContrast = 3;
    viewSettings.negative = 1;
    // VGA256 is the expected result of no case, so a value that Resetsettings failed to replace
    // would show.
    VideoType = VGA256;
    svgaChipset.paradise = true;
    Resetsettings();
    EXPECT_TRUE(viewSettings == ViewSettings{});
    // The number is pinned separately, because the comparison with ViewSettings{} would follow a
    // changed default unnoticed.
    EXPECT_EQ(viewSettings.aspectRatio, -9999.0F);
    EXPECT_EQ(VideoType, c.videoType);
    EXPECT_TRUE(svgaChipset.paradise);  // never cleared here
    // The next case calls Start again, so the machine and mounts of this one are dropped first.
    machine_.reset();
    config_.mounts.clear();
  }
}

}  // namespace
