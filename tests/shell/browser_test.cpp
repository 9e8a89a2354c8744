/*
 * Checks the shell's file list by creating files in a test directory, scanning it, and comparing
 * the text screen, the globals and the command line with what that directory should give. Show
 * does the scan, so the files a test wants listed must exist before it; Moveselection then works
 * on the list it left. A page is four columns of 18 entries on rows 4 to 21, with the page markers
 * on row 22 and the selected name on row 23.
 */
#include "shell/browser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/directory.h"
#include "shell/command.h"
#include "shell/machine_fixture.h"
#include "shell/screen.h"

namespace shell_test {
namespace {

constexpr int blue = 1, red = 4, lightGrey = 7, white = 15;

class BrowserTest : public ProgramTest {
 protected:
  // Names F0000.GIF, F0001.GIF ... sort in creation order.
  static std::string Numbered(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.GIF", index);
    return name;
  }
  void Numberedfiles(int count) {
    for (int index = 0; index < count; ++index) File(Numbered(index));
  }
  // The order matters: the line must be blank and terminated and the screen drawn before
  // Scandirectory paints the entries and puts the selected name into the line from offset 57.
  void Show() {
    Start();
    Readcurrentdirectory();
    std::memset(commandLine, ' ', commandLength);
    commandLine[commandLength] = '\0';
    Drawshellscreen();
    Scandirectory();
  }
  // One blank, 12 columns for the name and 7 for the size make 20, a quarter of the 80-column row.
  static std::string Entry(const std::string& name, long size) {
    char text[40];
    std::snprintf(text, sizeof text, " %-12s%7ld", name.c_str(), size);
    return text;
  }
  std::string Markers() const { return Text(22, 56, 67); }
};

TEST_F(BrowserTest, EmptyDirectory) {
  File("README.TXT");
  Directory("SUB.GIF");
  Show();
  EXPECT_EQ(fileCount, 0);
  EXPECT_EQ(Text(4), " No GIF files in directory " + std::string(53, ' '));
  EXPECT_TRUE(Colours(4, 1, 80, blue, white));
  EXPECT_EQ(Markers(), std::string(12, ' '));
  EXPECT_STREQ(selectedName, "            ");
}

TEST_F(BrowserTest, SortedByByteValueWithSizes) {
  File("B.GIF", std::string(1234, 'b'));
  File("A1.GIF", "xx");
  File("_X.GIF");
  File("A.GIF", "");
  File("Z.GIF");
  Show();
  ASSERT_EQ(fileCount, 5);
  // The point is 0x2E, below '1', so A.GIF precedes A1.GIF; the underscore is 0x5F, above 'Z', so
  // _X.GIF comes last.
  const char* order[] = {"A.GIF", "A1.GIF", "B.GIF", "Z.GIF", "_X.GIF"};
  for (int index = 0; index < 5; ++index) EXPECT_STREQ(fileList[index].name, order[index]);
  EXPECT_EQ(Text(4, 1, 20), Entry("A.GIF", 0));
  EXPECT_EQ(Text(5, 1, 20), Entry("A1.GIF", 2));
  EXPECT_EQ(Text(6, 1, 20), Entry("B.GIF", 1234));
  EXPECT_TRUE(Colours(4, 1, 20, red, white));  // the selection
  EXPECT_TRUE(Colours(5, 1, 20, blue, white));
  EXPECT_EQ(Text(23, 68, 80), " A.GIF       ");
  EXPECT_TRUE(Colours(23, 68, 80, red, white));
  EXPECT_EQ(std::string(commandLine + 57, 13), " A.GIF       ");
  EXPECT_EQ(Markers(), std::string(12, ' '));
}

TEST_F(BrowserTest, SeventyTwoFilesFillOnePage) {
  Numberedfiles(72);
  Show();
  // Entry i stands at column 1 + 20 * (i / 18), row 4 + i % 18: index 18 opens the second column
  // and 71 ends the fourth at row 21.
  EXPECT_EQ(Text(4, 1, 20), Entry(Numbered(0), 1));
  EXPECT_EQ(Text(21, 1, 20), Entry(Numbered(17), 1));
  EXPECT_EQ(Text(4, 21, 40), Entry(Numbered(18), 1));
  EXPECT_EQ(Text(21, 61, 80), Entry(Numbered(71), 1));
  EXPECT_EQ(Markers(), std::string(12, ' '));
  EXPECT_TRUE(Colours(22, 56, 67, blue, white));
}

TEST_F(BrowserTest, SeventyThreeFilesMakeTwoPages) {
  Numberedfiles(73);
  Show();
  EXPECT_EQ(Markers(), "      " " PgDn ");
  EXPECT_TRUE(Colours(22, 62, 67, lightGrey, red));
  EXPECT_TRUE(Colours(22, 56, 61, blue, white));

  Moveselection(filesPerPage);
  EXPECT_EQ(selectedIndex, 72);
  EXPECT_EQ(Text(4, 1, 20), Entry(Numbered(72), 1));
  EXPECT_TRUE(Colours(4, 1, 20, red, white));
  EXPECT_EQ(Text(5), std::string(80, ' '));
  EXPECT_EQ(Text(4, 21, 80), std::string(60, ' '));
  EXPECT_EQ(Markers(), " PgUp " "      ");
  EXPECT_TRUE(Colours(22, 56, 61, lightGrey, red));
  EXPECT_TRUE(Colours(22, 62, 67, blue, white));
  EXPECT_EQ(Text(23, 69, 80), "F0072.GIF   ");
}

TEST_F(BrowserTest, MiddlePageShowsBothMarkers) {
  Numberedfiles(150);
  Show();
  Moveselection(100);
  EXPECT_EQ(Markers(), " PgUp  PgDn ");
}

TEST_F(BrowserTest, SelectionStopsAtBothEnds) {
  Numberedfiles(80);
  Show();
  struct Step {
    int16_t step;
    int16_t expected;
  };
  // Each step starts where the one before it ended: 18 + 72 = 90 is held at 79, then 79 - 18 gives
  // 61, and 61 - 72 is held at 0.
  const Step steps[] = {{-1, 0}, {-18, 0}, {-72, 0}, {18, 18}, {72, 79}, {1, 79}, {18, 79}, {-18, 61}, {-72, 0}};
  for (const Step& s : steps) {
    Moveselection(s.step);
    EXPECT_EQ(selectedIndex, s.expected) << s.step;
  }
}

TEST_F(BrowserTest, ListHoldsTheFirst1008FilesFound) {
  Numberedfiles(1010);
  Show();
  ASSERT_EQ(fileCount, maxFiles);
  EXPECT_STREQ(fileList[0].name, "F0000.GIF");
  EXPECT_STREQ(fileList[maxFiles - 1].name, "F1007.GIF");
  Moveselection(maxFiles);
  EXPECT_EQ(selectedIndex, maxFiles - 1);
  EXPECT_EQ(Markers(), " PgUp " "      ");
  EXPECT_EQ(Text(21, 61, 80), Entry("F1007.GIF", 1));  // 1008 = 14 full pages
}

TEST_F(BrowserTest, WideSizeIsCutAtTheScreenEdge) {
  // Index 54 comes right after three full columns of 18, so ZZ.GIF heads the fourth, which ends at
  // the screen edge. Its nine digits would need 22 columns, so the last two are cut.
  Numberedfiles(54);
  File("ZZ.GIF");
  std::filesystem::resize_file(Hostpath("ZZ.GIF"), 123456789);
  Show();
  ASSERT_EQ(fileCount, 55);
  EXPECT_EQ(Text(4, 61, 80), " ZZ.GIF      1234567");
  EXPECT_EQ(Text(5, 1, 20), Entry(Numbered(1), 1));  // nothing wrapped onto the next row
  Moveselection(54);
  EXPECT_EQ(Text(4, 61, 80), " ZZ.GIF      1234567");
  EXPECT_EQ(Text(5, 1, 20), Entry(Numbered(1), 1));
}

TEST_F(BrowserTest, ListIsReadAgainOnlyForAnotherDirectory) {
  File("A.GIF");
  Show();
  Moveselection(1);
  File("B.GIF");
  Scandirectory();
  EXPECT_EQ(fileCount, 1);
  // An emptied listDirectory no longer matches the current directory, which forces the next scan
  // to read the disk; a new reading also puts the selection back at 0.
  listDirectory[0] = '\0';
  Scandirectory();
  EXPECT_EQ(fileCount, 2);
  Moveselection(1);
  EXPECT_EQ(selectedIndex, 1);
  listDirectory[0] = '\0';
  Scandirectory();
  EXPECT_EQ(selectedIndex, 0);
}

}  // namespace
}  // namespace shell_test
