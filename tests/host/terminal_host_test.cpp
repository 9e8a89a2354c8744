// The terminal host as a user meets it: a program on the emulated PC runs in tmux, keys are
// sent by name, and the screen is read back cell by cell with its colours. The program is
// this test executable itself, started again with a scenario to play.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "emulated_screens.h"
#include "host/terminal/terminal_host.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/temporary_directory.h"
#include "tmux_session.h"

namespace {

using tmux_test::Colour;
using tmux_test::TmuxSession;

constexpr const char* scenarioVariable = "VELMO_TERMINAL_SCENARIO";

// ---- The scenarios, run inside tmux ----------------------------------------------------

void Write(int x, int y, int foreground, int background, const char* text) {
  pc::Gotoxy(x, y);
  pc::Textcolor(foreground);
  pc::Textbackground(background);
  pc::Cprintf("%s", text);
}

// A text screen in the shell's colours, then every key typed is echoed until Esc.
void TextScenario() {
  pc::Textmode(3);
  pc::Textbackground(1);
  pc::Clrscr();
  Write(1, 1, 0, 7, "                                   Velmo test                                   ");
  for (int colour = 0; colour < 16; ++colour) {
    const char letter[2] = {static_cast<char>('A' + colour), 0};
    Write(1 + colour, 3, colour, 7 - (colour & 7), letter);
  }
  Write(1, 4, 14, 4, "\x01\x11\xC4\xD9\xDB\xB0\x18\x19");
  Write(1, 25, 4, 7, " F1 Help                                                                       ");
  Write(1, 6, 15, 0, "keys:");
  while (true) {
    const int key = pc::Getch();
    if (key == 27) break;
    if (key == 0) {
      pc::Cprintf("<%d>", pc::Getch());
    } else if (key < 32) {
      pc::Cprintf("^%d", key);
    } else {
      pc::Cprintf("%c", key);
    }
  }
  pc::Textmode(3);
  pc::Printf("bye\n");
}

// Mode 13h in four coloured quarters until a key, then text again.
void PictureScenario() {
  frontend_test::DrawQuarters();
  pc::Getch();
  pc::Textmode(3);
  pc::Printf("done\n");
}

// The top half of the quarters, then the program keeps testing for keys (as the decoder
// does between blocks) until the file `go` appears; then the rest, and a key wait.
void ProgressScenario(const std::string& directory) {
  frontend_test::DrawQuarters();
  for (int y = 100; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) pc::Pokeb(0xA000, static_cast<uint16_t>(y * 320 + x), 0);
  }
  while (!std::ifstream(directory + "/go")) {
    pc::Kbhit();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  frontend_test::DrawQuarters();
  pc::Getch();
}

// A text screen, then a fault at the first key: a write to an address that is not mapped.
void FaultScenario() {
  pc::Textmode(3);
  Write(1, 6, 15, 0, "keys:");
  pc::Getch();
  static volatile uintptr_t unmapped = 16;
  *reinterpret_cast<volatile int*>(unmapped) = 1;
}

// The scenario stands for the program in a process of its own that the tests below start
// in a terminal. It is registered only there, so that a plain run of the suite does not
// list it as a test that never runs.
void RunScenario(const std::string& scenario) {
  if (const char* pidFile = std::getenv("VELMO_TERMINAL_PID_FILE")) std::ofstream(pidFile) << getpid();
  pc::SetExitHandler(nullptr);  // Ctrl-Break ends the process
  std::unique_ptr<frontend::TerminalHost> host = frontend::TerminalHost::Open({frontend::Graphics::blocks, true});
  ASSERT_NE(host, nullptr);
  pc::MachineConfig config;
  config.adapter = pc::AdapterKind::vga;  // the plain VGA's mode 13h
  pc::Machine machine(config);
  machine.AttachHost(host.get());
  pc::MakeCurrent(&machine);
  if (scenario == "text") TextScenario();
  if (scenario == "picture") PictureScenario();
  if (scenario == "progress") ProgressScenario(std::getenv("VELMO_TERMINAL_DIRECTORY"));
  if (scenario == "fault") FaultScenario();
  std::fflush(stdout);
  pc::MakeCurrent(nullptr);
}

class ScenarioRun : public ::testing::Test {
 public:
  explicit ScenarioRun(std::string scenario) : scenario_(std::move(scenario)) {}
  void TestBody() override { RunScenario(scenario_); }

 private:
  std::string scenario_;
};

[[maybe_unused]] const bool scenarioRegistered = [] {
  const char* scenario = std::getenv(scenarioVariable);
  if (scenario != nullptr)
    ::testing::RegisterTest("TerminalScenario", "Run", nullptr, nullptr, __FILE__, __LINE__,
                            [name = std::string(scenario)]() -> ::testing::Test* { return new ScenarioRun(name); });
  return scenario != nullptr;
}();

// ---- The tests ------------------------------------------------------------------------

std::string SelfPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void Start(const std::string& scenario, int columns = 80, int rows = 25) {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<TmuxSession>(ScenarioCommand(), columns, rows, Environment(scenario));
  }
  // The scenario typed at the prompt of an interactive shell, which has job control.
  void StartInShell(const std::string& scenario) {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    session_ = std::make_unique<TmuxSession>("bash --norc --noprofile -i", 80, 25, "PS1=READY " + Environment(scenario));
    ASSERT_TRUE(session_->WaitForText("READY")) << session_->Text();
    session_->Type(ScenarioCommand());
    session_->Keys("Enter");
  }
  static std::string ScenarioCommand() { return SelfPath() + " --gtest_filter=TerminalScenario.Run"; }
  std::string Environment(const std::string& scenario) {
    return std::string("TERM=tmux-256color COLORTERM=truecolor VELMO_TERMINAL_DIRECTORY=") + files_.Path() +
           " VELMO_TERMINAL_PID_FILE=" + files_.Path() + "/pid " + scenarioVariable + "=" + scenario;
  }
  // The scenario's process id, which it writes when it starts.
  pid_t ScenarioPid() {
    pid_t pid = 0;
    std::ifstream(files_.Path() + "/pid") >> pid;
    return pid;
  }
  void ExpectStoppedAndBack(const std::function<void(pid_t)>& stop, const std::function<void(pid_t)>& meanwhile);
  testing_support::TemporaryDirectory files_;
  std::unique_ptr<TmuxSession> session_;
};

const Colour black = Colour::Rgb(0x000000), blue = Colour::Rgb(0x0000AA), grey = Colour::Rgb(0xAAAAAA);
const Colour white = Colour::Rgb(0xFFFFFF), red = Colour::Rgb(0xAA0000), yellow = Colour::Rgb(0xFFFF55);

TEST_F(TerminalHostTest, TextScreenCellByCellInExactColours) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  const auto cells = session_->Cells();
  EXPECT_TRUE(session_->AlternateScreen());
  // The title row: black on light grey across all 80 columns.
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(cells[0][column].background, grey) << column;
  }
  EXPECT_EQ(session_->Lines()[0].substr(35, 10), "Velmo test");
  EXPECT_EQ(cells[0][35].foreground, black);
  // The sixteen text colours, in DOS order, on the eight backgrounds.
  const uint32_t vga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    SCOPED_TRACE(colour);
    EXPECT_EQ(cells[2][colour].character, static_cast<char32_t>('A' + colour));
    EXPECT_EQ(cells[2][colour].foreground, Colour::Rgb(vga[colour]));
    EXPECT_EQ(cells[2][colour].background, Colour::Rgb(vga[7 - (colour & 7)]));
  }
  // Code page 437 graphics as the Unicode characters that look the same.
  EXPECT_EQ(session_->Lines()[3].substr(0, 24), "\u263A\u25C4\u2500\u2518\u2588\u2591\u2191\u2193");
  EXPECT_EQ(cells[3][0].foreground, yellow);
  EXPECT_EQ(cells[3][0].background, red);
  // The blue body and the legend (79 characters). The screen's last cell is never
  // written, only erased in its colour (which tmux's capture does not report).
  EXPECT_EQ(cells[10][40].background, blue);
  EXPECT_EQ(cells[24][1].foreground, red);
  EXPECT_EQ(cells[24][78].background, grey);
  EXPECT_EQ(cells[24][79].background.kind, Colour::Kind::standard);
  // The cursor stands where the console put it.
  EXPECT_EQ(session_->Cursor(), std::make_pair(5, 5));
  EXPECT_EQ(cells[5][0].foreground, white);
}

TEST_F(TerminalHostTest, KeysArriveAsDosCodes) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  session_->Keys("F1 F10 Up Down Left Right Home End PPage NPage IC DC BTab Tab BSpace");
  session_->Type("a-Z \\");
  session_->Keys("Enter");
  const std::string expected = "keys:<59><68><72><80><75><77><71><79><73><81><82><83><15>^9^8a-Z \\^13";
  EXPECT_TRUE(session_->WaitForText(expected)) << session_->Text();
  EXPECT_EQ(session_->Cursor(), std::make_pair(static_cast<int>(expected.size()), 5));
}

TEST_F(TerminalHostTest, EscRestoresTheTerminalAndShowsTheOutput) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  session_->Keys("Escape");
  ASSERT_TRUE(session_->WaitForText("EXIT=0")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
  EXPECT_NE(session_->Text().find("bye"), std::string::npos);
  EXPECT_EQ(session_->Text().find("keys:"), std::string::npos);
}

TEST_F(TerminalHostTest, CtrlCIsCtrlBreakAndRestoresTheTerminal) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  session_->Keys("C-c");
  ASSERT_TRUE(session_->WaitForText("EXIT=130")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
}

TEST_F(TerminalHostTest, ASignalRestoresTheTerminal) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  const pid_t pid = ScenarioPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(session_->WaitForText("EXIT=143")) << session_->Text();  // 128 + SIGTERM
  EXPECT_FALSE(session_->AlternateScreen());
  EXPECT_EQ(session_->Text().find("keys:"), std::string::npos);
  // The terminal's modes are back: what is typed now is echoed again.
  session_->Type("typed after");
  EXPECT_TRUE(session_->WaitForText("typed after")) << session_->Text();
}

// Typed "ab", the program is stopped by `stop`; the shell has the terminal again, as after
// an exit, with its line editing on. `meanwhile` runs, then fg brings the program back
// with its whole screen, though nothing on it changed, and its keys raw again.
void TerminalHostTest::ExpectStoppedAndBack(const std::function<void(pid_t)>& stop,
                                            const std::function<void(pid_t)>& meanwhile) {
  StartInShell("text");
  ASSERT_TRUE(session_->WaitForText("keys:")) << session_->Text();
  session_->Type("ab");
  ASSERT_TRUE(session_->WaitForText("keys:ab")) << session_->Text();
  const pid_t pid = ScenarioPid();
  ASSERT_GT(pid, 0);
  stop(pid);
  ASSERT_TRUE(session_->WaitForText("Stopped")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
  EXPECT_EQ(session_->Text().find("keys:"), std::string::npos);
  session_->Type("echo typed");
  session_->Keys("Enter");
  ASSERT_TRUE(session_->WaitForText("typed\nREADY")) << session_->Text();
  meanwhile(pid);
  session_->Type("fg");
  session_->Keys("Enter");
  ASSERT_TRUE(session_->WaitForText("keys:ab")) << session_->Text();
  EXPECT_TRUE(session_->AlternateScreen());
  EXPECT_EQ(session_->Lines()[0].substr(35, 10), "Velmo test");
  EXPECT_EQ(session_->Cells()[0][0].background, grey);
  // A letter and Esc reach the program, not the line editor, and the way out is as before.
  session_->Type("c");
  ASSERT_TRUE(session_->WaitForText("keys:abc")) << session_->Text();
  session_->Keys("Escape");
  ASSERT_TRUE(session_->WaitForText("bye")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
}

TEST_F(TerminalHostTest, CtrlZSuspendsAndFgRedrawsEverything) {
  ExpectStoppedAndBack([this](pid_t) { session_->Keys("C-z"); }, [](pid_t) {});
}

// A stop sent from outside, as job control or a supervisor sends it, is a Ctrl-Z; a
// continue sent while the shell has the terminal leaves the program waiting for fg (the
// terminal stops it again as it reaches for its modes).
TEST_F(TerminalHostTest, ATstpSignalSuspendsAsCtrlZDoes) {
  ExpectStoppedAndBack([](pid_t pid) { ASSERT_EQ(kill(pid, SIGTSTP), 0); },
                       [](pid_t pid) { ASSERT_EQ(kill(pid, SIGCONT), 0); });
}

// Stopped and continued twice in a row by signals alone, the program keeps its terminal.
TEST_F(TerminalHostTest, StopAndContinueSignalsLeaveTheTerminalRaw) {
  StartInShell("text");
  ASSERT_TRUE(session_->WaitForText("keys:")) << session_->Text();
  const pid_t pid = ScenarioPid();
  ASSERT_GT(pid, 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(session_->WaitForText("Stopped")) << session_->Text();
    session_->Keys("C-l");  // the shell clears its screen, so that the next "Stopped" is new
    session_->Type("fg");
    session_->Keys("Enter");
    ASSERT_TRUE(session_->WaitForText("keys:")) << session_->Text();
    EXPECT_TRUE(session_->AlternateScreen());
  }
  session_->Type("x");
  session_->Keys("Enter");
  ASSERT_TRUE(session_->WaitForText("keys:x^13")) << session_->Text();
  session_->Keys("Escape");
  ASSERT_TRUE(session_->WaitForText("bye")) << session_->Text();
}

TEST_F(TerminalHostTest, ASanitizerReportOfAFaultReachesItsFile) {
#if !defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not a sanitized build";
#endif
  Start("fault");
  ASSERT_TRUE(session_->WaitForText("keys:")) << session_->Text();
  session_->Keys("Space");
  ASSERT_TRUE(session_->WaitForText("EXIT=")) << session_->Text();
  EXPECT_FALSE(session_->AlternateScreen());
  const std::string reports = session_->TakeSanitizerReports();
  EXPECT_NE(reports.find("SEGV on unknown address"), std::string::npos) << reports;
}

TEST_F(TerminalHostTest, ResizeRedrawsOrShowsANotice) {
  Start("text");
  ASSERT_TRUE(session_->WaitForText("keys:"));
  session_->Resize(60, 20);
  EXPECT_TRUE(session_->WaitForText("needs a terminal of at least 80 x 25")) << session_->Text();
  EXPECT_EQ(session_->Text().find("keys:"), std::string::npos);
  session_->Resize(90, 27);
  ASSERT_TRUE(session_->WaitForText("keys:")) << session_->Text();
  // Centred: five columns and one row of black margin.
  EXPECT_EQ(session_->Lines()[1].substr(40, 10), "Velmo test");
  EXPECT_EQ(session_->Cells()[1][4].background, black);
  EXPECT_EQ(session_->Cells()[1][5].background, grey);
}

TEST_F(TerminalHostTest, PictureAsHalfBlocksThenTextAgain) {
  Start("picture");
  // 80 x 25 cells of 1 x 2: a 66 x 25 area of half blocks from column 7.
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) { return s.Lines()[12].find("\u2580") != std::string::npos; }))
      << session_->Text();
  const auto cells = session_->Cells();
  EXPECT_EQ(cells[12][6].character, U' ');
  EXPECT_EQ(cells[12][7].character, U'\u2580');
  EXPECT_EQ(cells[12][72].character, U'\u2580');
  EXPECT_EQ(cells[12][73].character, U' ');
  const auto expectQuarter = [&](int column, int row, uint32_t rgb) {
    SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
    EXPECT_EQ(cells[row][column].foreground, Colour::Rgb(rgb));
    EXPECT_EQ(cells[row][column].background, Colour::Rgb(rgb));
  };
  expectQuarter(10, 2, frontend_test::quarterRgb[0]);
  expectQuarter(60, 2, frontend_test::quarterRgb[1]);
  expectQuarter(10, 20, frontend_test::quarterRgb[2]);
  expectQuarter(60, 20, frontend_test::quarterRgb[3]);
  session_->Keys("Space");
  ASSERT_TRUE(session_->WaitForText("EXIT=0")) << session_->Text();
  EXPECT_NE(session_->Text().find("done"), std::string::npos);
}

TEST_F(TerminalHostTest, RowsShowWhileTheProgramDrawsOn) {
  Start("progress");
  // Only the top half is drawn, and the program is not waiting: the rows show anyway.
  ASSERT_TRUE(session_->WaitFor([](TmuxSession& s) {
    return s.Cells()[2][10].foreground == Colour::Rgb(frontend_test::quarterRgb[0]);
  })) << session_->Text();
  EXPECT_EQ(session_->Cells()[20][10].foreground, black);
  files_.WriteFile("go");
  EXPECT_TRUE(session_->WaitFor([](TmuxSession& s) {
    return s.Cells()[20][10].foreground == Colour::Rgb(frontend_test::quarterRgb[2]);
  })) << session_->Text();
  session_->Keys("Space");
  EXPECT_TRUE(session_->WaitForText("EXIT=0"));
}

}  // namespace
