// The shell driven through the headless host: a key script in, text snapshots out, each
// compared cell by cell (characters and attributes) with the screen the shell must show.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frame/program.h"
#include "host/snapshot.h"
#include "shell/help_screens.h"
#include "support/temporary_directory.h"
#include "support/test_machine.h"

namespace {

using testing_support::TemporaryDirectory;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// Attributes: background << 4 | foreground.
constexpr uint8_t titleColours = 0x70, listColours = 0x1F, selectColours = 0x4F, commandRowColours = 0x5F,
                  typedColours = 0x0F, messageColours = 0x4E, keyColours = 0x74, legendColours = 0x70;

// A text screen built from what the shell must show.
class ExpectedScreen {
 public:
  ExpectedScreen() {
    screen_.text = true;
    screen_.columns = 80;
    screen_.rows = 25;
    screen_.characters.assign(80 * 25, ' ');
    screen_.attributes.assign(80 * 25, 0x07);
  }
  // Blanks the row as well as colouring it, so a Fill after a Put wipes the text: fill first, then
  // put.
  ExpectedScreen& Fill(int row, uint8_t attribute) {
    for (int column = 1; column <= 80; ++column) Put(column, row, " ", attribute);
    return *this;
  }
  // Columns and rows count from 1: column 11 of row 23 is cell 22 * 80 + 10 = 1770. The text must
  // fit its row, since the cells run on into the next one past column 80.
  ExpectedScreen& Put(int column, int row, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t cell = static_cast<size_t>((row - 1) * 80 + column - 1) + i;
      screen_.characters[cell] = static_cast<uint8_t>(text[i]);
      screen_.attributes[cell] = attribute;
    }
    return *this;
  }
  ExpectedScreen& Recolour(int column, int row, uint8_t attribute) {
    screen_.attributes[static_cast<size_t>((row - 1) * 80 + column - 1)] = attribute;
    return *this;
  }
  std::string Snapshot() const { return host::TextSnapshot(screen_); }

 private:
  pc::ScanOut screen_;
};

// The shell's frame with the directory C:\ and the command row's selected name.
ExpectedScreen Shellframe(const std::string& typed, const std::string& selected) {
  ExpectedScreen screen;
  screen.Fill(1, titleColours).Put(36, 1, "Velmo V2.1", titleColours);
  for (int row = 2; row <= 24; ++row) screen.Fill(row, listColours);
  screen.Put(1, 2, " Directory: C:\\", listColours);
  screen.Put(1, 23, " Command: ", commandRowColours);
  // The command row has no cell left over: 10 for the label, 57 for the typed text and 13 for the
  // selected name make 80. The padding is an unsigned subtraction, so typed may hold at most 57
  // characters and selected at most 12.
  screen.Put(11, 23, typed + std::string(57 - typed.size(), ' '), typedColours);
  screen.Put(68, 23, " " + selected + std::string(12 - selected.size(), ' '), selectColours);
  screen.Fill(25, legendColours);
  int column = 1;
  // Each piece starts where the one before it ended: the five keys begin in columns 1, 11, 21, 41
  // and 63, and columns 78 to 80 keep the plain fill. The escapes are the arrows and the Enter
  // symbol of the PC character set.
  const std::pair<std::string, std::string> legend[] = {
      {" F1 ", "Help  "},
      {"ESC ", "Exit  "},
      {"\x18\x19 Tab ", "Select file  "},
      {"\x1B\x1A Bksp Del ", "Edit cmd  "},
      {"\x11\xC4\xD9 ", "Process cmd"},
  };
  for (const auto& [key, description] : legend) {
    screen.Put(column, 25, key, keyColours);
    column += static_cast<int>(key.size());
    screen.Put(column, 25, description, legendColours);
    column += static_cast<int>(description.size());
  }
  return screen;
}

// One list cell of 20 characters: a blank, the name padded to 12 and the size right-aligned in 7,
// so the size 3 of A.GIF stands in column 20.
std::string Entry(const char* name, long size) {
  char text[32];
  std::snprintf(text, sizeof text, " %-12s%7ld", name, size);
  return text;
}

// Line by line, so that a failure names the row (1-25 characters, 27-51 attributes).
void Expectsame(const std::string& actual, const std::string& expected) {
  std::istringstream actualLines(actual), expectedLines(expected);
  std::string a, e;
  for (int line = 1; std::getline(expectedLines, e); ++line) {
    // The assertion leaves only this function, so the test goes on to its next snapshot.
    ASSERT_TRUE(static_cast<bool>(std::getline(actualLines, a))) << "snapshot ends before line " << line;
    EXPECT_EQ(a, e) << "snapshot line " << line;
  }
}

// The help drawn over a shell screen: rows 3 to 22 are the help's.
ExpectedScreen Helpscreen(ExpectedScreen screen, const shell_test::ExpectedScreen& help) {
  // The screen arrives as a copy, so one shell screen can serve for all four help screens.
  constexpr uint8_t emphasisColours = 0x71;
  for (int row = 3; row <= 22; ++row) screen.Fill(row, legendColours);
  for (const shell_test::ExpectedRow& row : help.rows) screen.Put(1, row.row, row.text, legendColours);
  // Recolouring follows the rows because Put sets the attribute of each cell it writes.
  for (const shell_test::Emphasis& span : help.emphasised) {
    for (int column = span.first; column <= span.last; ++column) screen.Recolour(column, span.row, emphasisColours);
  }
  screen.Put(help.promptColumn, help.promptRow, help.prompt, keyColours);
  return screen;
}

std::string Readfile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

class HeadlessShellTest : public ::testing::Test {
 protected:
  int Run(const std::string& keys) {
    TestMachineOptions options;
    options.keys = keys;
    options.snapshotDirectory = shots_.Path();
    machine_ = std::make_unique<TestMachine>(options);
    // Written out of name order and with a text file among them: the expected list starts with
    // A.GIF and leaves NOTES.TXT out.
    machine_->Files().WriteFile("B1.GIF", std::string(1234, 'b'));
    machine_->Files().WriteFile("A.GIF", "abc");
    machine_->Files().WriteFile("NOTES.TXT", "n");
    char name[] = "VELMO.EXE";
    char* arguments[] = {name, nullptr};
    return Velmomain(1, arguments);
  }
  std::string Snapshot(int number) const {
    char file[24];
    std::snprintf(file, sizeof file, "/%04d.txt", number);
    return Readfile(shots_.Path() + file);
  }

  // Declared before the machine so that it is destroyed after it, and the directory outlives the
  // machine that was given its path.
  TemporaryDirectory shots_;
  std::unique_ptr<TestMachine> machine_;
};

// Ten keys make ten snapshots, each taken before its key acts: Down acts after snapshot 1, and Esc
// ends the session after snapshot 10.
TEST_F(HeadlessShellTest, ScreensOfASession) {
  // A snapshot at every key read: 1 the shell; 2 after Down; 3 after "x"; 4 the message;
  // 5 the shell again; 6-9 the help screens; 10 the shell after the help.
  ASSERT_EQ(Run("{Down}x{Enter} {F1}    {Esc}"), 0);

  ExpectedScreen first = Shellframe("", "A.GIF");
  first.Put(1, 4, Entry("A.GIF", 3), selectColours).Put(1, 5, Entry("B1.GIF", 1234), listColours);
  Expectsame(Snapshot(1), first.Snapshot());

  ExpectedScreen moved = Shellframe("", "B1.GIF");
  moved.Put(1, 4, Entry("A.GIF", 3), listColours).Put(1, 5, Entry("B1.GIF", 1234), selectColours);
  Expectsame(Snapshot(2), moved.Snapshot());

  ExpectedScreen typed = Shellframe("x", "B1.GIF");
  typed.Put(1, 4, Entry("A.GIF", 3), listColours).Put(1, 5, Entry("B1.GIF", 1234), selectColours);
  Expectsame(Snapshot(3), typed.Snapshot());

  ExpectedScreen message = Shellframe("x", "B1.GIF");
  message.Put(1, 4, Entry("A.GIF", 3), listColours).Put(1, 5, Entry("B1.GIF", 1234), selectColours);
  message.Put(1, 24, " Invalid command format ", messageColours);
  Expectsame(Snapshot(4), message.Snapshot());

  // The space that answered the message is not typed: the command is still x and row 24 is plain
  // again.
  ExpectedScreen again = Shellframe("x", "B1.GIF");
  again.Put(1, 4, Entry("A.GIF", 3), listColours).Put(1, 5, Entry("B1.GIF", 1234), selectColours);
  Expectsame(Snapshot(5), again.Snapshot());

  for (int screen = 0; screen < 4; ++screen) {
    SCOPED_TRACE(screen + 1);
    Expectsame(Snapshot(6 + screen), Helpscreen(again, *shell_test::helpScreens[screen]).Snapshot());
  }
  Expectsame(Snapshot(10), again.Snapshot());
  EXPECT_EQ(machine_->Host().SnapshotCount(), 10);
}

TEST_F(HeadlessShellTest, PageMarkersOfTheSecondPage) {
  TestMachineOptions options;
  options.keys = "{PgDn}{Esc}";
  options.snapshotDirectory = shots_.Path();
  machine_ = std::make_unique<TestMachine>(options);
  // A page lists 72 files, so F0000 to F0071 fill the first and F0072, the 73rd, stands alone on
  // the second.
  for (int index = 0; index < 73; ++index) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.GIF", index);
    machine_->Files().WriteFile(name, "x");
  }
  char name[] = "VELMO.EXE";
  char* arguments[] = {name, nullptr};
  ASSERT_EQ(Velmomain(1, arguments), 0);

  ExpectedScreen second = Shellframe("", "F0072.GIF");
  second.Put(1, 4, Entry("F0072.GIF", 1), selectColours);
  // The last page offers only the way back; a PgDn marker here would fail the comparison of the
  // whole screen.
  second.Put(56, 22, " PgUp ", keyColours);
  Expectsame(Snapshot(2), second.Snapshot());
  EXPECT_NE(Snapshot(1).find(" PgDn "), std::string::npos);
}

}  // namespace
