// The whole program in a terminal, as a user runs it: the shell screen, editing, the help,
// a picture as half blocks, and the way out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/temporary_directory.h"
#include "test_pictures.h"
#include "tmux_session.h"

namespace {

using tmux_test::Colour;
using tmux_test::TmuxSession;

const Colour black = Colour::Rgb(0x000000), blue = Colour::Rgb(0x0000AA), grey = Colour::Rgb(0xAAAAAA);
const Colour white = Colour::Rgb(0xFFFFFF), red = Colour::Rgb(0xAA0000), magenta = Colour::Rgb(0xAA00AA);

// The link names the running test binary, so the program under test is looked for in the same
// directory, whatever the current directory is.
std::string VelmoPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string();
}

// Starts each test from a freshly drawn shell in an 80 x 25 terminal with two pictures in the
// listing. A skip or a failed assertion in SetUp keeps the test body from running, so the bodies
// can use session_ without checking it.
class TerminalProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
    files_.WriteFile("QUARTERS.GIF", frontend_test::QuartersGif());
    files_.WriteFile("SECOND.GIF", frontend_test::QuartersGif());
    session_ = std::make_unique<TmuxSession>("cd " + files_.Path() + " && " + VelmoPath() + " --mute", 80, 25,
                                             "TERM=tmux-256color COLORTERM=truecolor");
    // The legend's last words serve as the sign that the shell is up; keys and captures before
    // that could meet a blank or half-drawn screen.
    ASSERT_TRUE(session_->WaitForText("Process cmd")) << session_->Text();
  }

  // Row 23, the command row, as text.
  std::string CommandRow() { return session_->Lines()[22]; }

  testing_support::TemporaryDirectory files_;
  // Declared after files_ and so destroyed before it: the tmux server is told to stop while the
  // program's current directory still exists.
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TerminalProgramTest, ShellScreenInItsColours) {
  const auto cells = session_->Cells();
  const auto lines = session_->Lines();
  // The ten characters are centred in 80 columns: (80 - 10) / 2 = 35. Lines holds bytes, so an
  // offset equals a column only while all before it is ASCII.
  EXPECT_EQ(lines[0].substr(35, 10), "Velmo V2.1");
  // Left edge, title and right edge together show that the grey bar spans the whole row.
  for (int column : {0, 35, 79}) EXPECT_EQ(cells[0][column].background, grey) << column;
  EXPECT_EQ(cells[0][35].foreground, black);
  EXPECT_TRUE(lines[1].starts_with(" Directory: C:\\")) << lines[1];
  EXPECT_EQ(cells[1][1].foreground, white);
  EXPECT_EQ(cells[1][1].background, blue);
  // The file list: the first file selected, white on red; the next white on blue.
  EXPECT_TRUE(lines[3].starts_with(" QUARTERS.GIF")) << lines[3];
  EXPECT_EQ(cells[3][1].background, red);
  EXPECT_TRUE(lines[4].starts_with(" SECOND.GIF")) << lines[4];
  EXPECT_EQ(cells[4][1].background, blue);
  // The command row: the prompt on magenta, the typed part on black, the file on red.
  EXPECT_TRUE(CommandRow().starts_with(" Command: "));
  // The prompt " Command: " fills columns 0 to 9, so column 10 is the first of the typed part. The
  // file field begins at 68, where a full 8.3 name of 12 characters ends exactly at column 79.
  EXPECT_EQ(cells[22][1].background, magenta);
  EXPECT_EQ(cells[22][10].background, black);
  EXPECT_EQ(cells[22][66].background, black);
  EXPECT_EQ(cells[22][68].background, red);
  EXPECT_EQ(CommandRow().substr(68, 12), "QUARTERS.GIF");
  // The legend: key names red on grey, with the arrows of code page 437.
  EXPECT_TRUE(lines[24].starts_with(" F1 Help  ESC Exit  \u2191\u2193 Tab")) << lines[24];
  // Searched for, not taken at a fixed offset, because each arrow before it is three bytes in
  // UTF-8 but one column on screen.
  EXPECT_NE(lines[24].find("\u25C4\u2500\u2518 Process cmd"), std::string::npos) << lines[24];
  EXPECT_EQ(cells[24][1].foreground, red);
  EXPECT_EQ(cells[24][1].background, grey);
  EXPECT_EQ(cells[24][4].foreground, black);
  // The cursor waits at the start of the typed part.
  EXPECT_EQ(session_->Cursor(), std::make_pair(10, 22));
}

TEST_F(TerminalProgramTest, EditingTheCommandAndMovingTheSelection) {
  session_->Type("-m x");
  // The two Lefts put the cursor after "-m", BSpace removes the m, Home and DC remove the dash,
  // and Right steps over the blank. That leaves " x" with the cursor at column 10 + 1 = 11.
  session_->Keys("Left Left BSpace Home DC Right");
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) { return s.Cursor() == std::make_pair(11, 22); }))
      << session_->Text();
  // Four columns are compared because four characters were typed: the two trailing blanks show
  // that the deleted ones were also wiped from the screen.
  EXPECT_EQ(CommandRow().substr(10, 4), " x  ");
  session_->Keys("Down");
  ASSERT_TRUE(session_->WaitFor([this](TmuxSession&) { return CommandRow().substr(68).starts_with("SECOND.GIF"); }))
      << session_->Text();
  EXPECT_EQ(session_->Cells()[4][1].background, red);
  // Moving the selection must leave the edit position alone.
  EXPECT_EQ(session_->Cursor(), std::make_pair(11, 22));
}

TEST_F(TerminalProgramTest, HelpScreensAndBack) {
  session_->Keys("F1");
  ASSERT_TRUE(session_->WaitForText("usage: velmo [options] GIFfilename")) << session_->Text();
  session_->Keys("Escape");
  // Waiting for the usage text to go comes first, so that the next check looks at the screen that
  // replaced the help.
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) { return s.Text().find("usage:") == std::string::npos; }));
  EXPECT_TRUE(session_->WaitForText("QUARTERS.GIF"));
  // Escape in the help only goes back; in the shell the same key ends the program and leaves the
  // alternate screen.
  EXPECT_TRUE(session_->AlternateScreen());
}

TEST_F(TerminalProgramTest, PictureAsBlocksThenTheShellAgain) {
  // With nothing typed, Enter shows the selected file, QUARTERS.GIF.
  session_->Keys("Enter");
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) {
    return s.Text().find("Process cmd") == std::string::npos && s.Text().find("\u2580") != std::string::npos;
  })) << session_->Text();
  // Wait until the last rows have arrived (the tone and the key wait follow them).
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) { return s.Cells()[17][60].background == Colour::Rgb(0xFFFFFF); }))
      << session_->Text();
  const auto cells = session_->Cells();
  // The 4:3 area is 66 cells wide from column 7; the picture's quarters lie around its
  // centre, the cell (40, 12).
  EXPECT_EQ(cells[7][20].foreground, Colour::Rgb(0xFF0000));
  EXPECT_EQ(cells[7][60].foreground, Colour::Rgb(0x00FF00));
  EXPECT_EQ(cells[17][20].foreground, Colour::Rgb(0x0000FF));
  EXPECT_EQ(cells[17][60].foreground, Colour::Rgb(0xFFFFFF));
  // Column 3 lies left of the picture area, in the margin, and must stay blank.
  EXPECT_EQ(cells[12][3].character, U' ');
  session_->Keys("Space");
  ASSERT_TRUE(session_->WaitForText("Process cmd")) << session_->Text();
  EXPECT_EQ(session_->Cells()[0][35].background, grey);
}

TEST_F(TerminalProgramTest, EscRestoresTheTerminalAndPrintsTheBanner) {
  session_->Keys("Escape");
  // The session's own shell echoes this line after the program has ended, so finding it also
  // proves the exit status.
  ASSERT_TRUE(session_->WaitForText("EXIT=0")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
  EXPECT_NE(session_->Text().find("Velmo V2.1  -  GIF picture viewer"), std::string::npos) << session_->Text();
  EXPECT_EQ(session_->Text().find("Process cmd"), std::string::npos);
}

}  // namespace

namespace {

// Stands apart from the fixture because the program ends before any shell appears, and SetUp would
// wait for one in vain.
TEST(TerminalProgramFatalTest, AFatalErrorRestoresTheTerminalAndShowsItsLine) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  testing_support::TemporaryDirectory files;
  TmuxSession session("cd " + files.Path() + " && " + VelmoPath() + " --mute", 80, 25,
                      "TERM=tmux-256color COLORTERM=truecolor VELMO=cga");
  ASSERT_TRUE(session.WaitForText("EXIT=255")) << session.Text();
  EXPECT_FALSE(session.AlternateScreen());
  EXPECT_NE(session.Text().find("velmo: Unrecognized video mode in SET VELMO=mode"), std::string::npos)
      << session.Text();
}

}  // namespace

namespace {

TEST(TerminalProgramRefusedTest, ATerminalThatCannotPlaceTheCursorIsRefusedBeforeAnythingIsDrawn) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  // Each case pairs the TERM setting with the reason the message must give; an empty TERM counts
  // as not set.
  const struct {
    const char* term;
    const char* named;
  } cases[] = {{"TERM=dumb", "(TERM=dumb)"},
               {"TERM=", "(TERM is not set)"},
               {"TERM=no-such-terminal", "(no terminfo entry for TERM=no-such-terminal)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    // The width of 120 keeps the message on one row: the longest case takes 109 characters, and at
    // 80 columns a line break would split it and spoil the comparison.
    TmuxSession session(VelmoPath() + " --display=terminal --mute", 120, 25, c.term);
    ASSERT_TRUE(session.WaitForText("EXIT=2")) << session.Text();
    EXPECT_FALSE(session.AlternateScreen());
    const std::string expected = std::string("velmo: the terminal cannot place the cursor ") + c.named +
                                 "; use --display=none\nEXIT=2\n";
    // The match starts at the top of the screen, so output ahead of the message would fail the
    // test too.
    EXPECT_TRUE(session.Text().starts_with(expected)) << session.Text();
  }
}

TEST(TerminalProgramRefusedTest, AutoPassesOverSuchATerminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  testing_support::TemporaryDirectory files;
  // No desktop either: the run is headless, and its key script ends it.
  TmuxSession session("cd " + files.Path() + " && unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER && " + VelmoPath() +
                          " --mute",
                      80, 25, "TERM=dumb");
  // The same TERM gives status 2 when the terminal display is demanded; without that option the
  // program carries on and ends normally.
  ASSERT_TRUE(session.WaitForText("EXIT=0")) << session.Text();
  EXPECT_NE(session.Text().find("the run is headless"), std::string::npos) << session.Text();
}

}  // namespace
