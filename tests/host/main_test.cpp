// The velmo executable end to end: host options, the program's output and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "support/temporary_directory.h"
#include "velmo_process.h"

namespace {

using testing_support::TemporaryDirectory;

using frontend_test::Outcome;
using frontend_test::ReadFile;
using frontend_test::RunVelmo;
using frontend_test::VelmoPath;

// Each test has a temporary directory of its own. It is the working directory of the runs or holds
// it, and wherever a test passes --mount=C: with its path, it is also the program's drive C:.
class MainTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so without the executable the tests count as
  // skipped instead of failing one by one.
  void SetUp() override {
    if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  }
  TemporaryDirectory drive_;
};

TEST_F(MainTest, BadHostOptionsEndWithStatusTwoBeforeTheProgramStarts) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"--colour=red", "velmo: --colour=red: unknown host option (velmo --help lists them)\n"},
      {"--keys={Return}", "velmo: --keys={Return}: unknown key name {Return}\n"},
      {"--mount=C:/no/such/place", "velmo: --mount=C:/no/such/place: /no/such/place is not a directory\n"},
  };
  for (const auto& [word, message] : cases) {
    Outcome run = RunVelmo({word, "-m"}, drive_.Path());
    EXPECT_EQ(run.status, 2) << word;
    EXPECT_EQ(run.err, message);
    // The runs below that reach the program leave text such as the banner on standard output, so
    // an empty one shows that the bad option stopped the run earlier.
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(MainTest, AHeadlessRunShowsTheShellAndEndsWithTheBanner) {
  // The shell lists the file by its name alone, so the content need not be a GIF. The name is
  // lower case on the host and upper case on the screen.
  drive_.WriteFile("pictures/sunset.gif", "not really");
  TemporaryDirectory shots;
  // The snapshot directory "new" does not exist yet, so the run has to create it. The working
  // directory lies inside the mounted one, which is why the shell opens in C:\PICTURES.
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--snapshot=" + shots.Path() + "/new",
                      "--keys={Esc}"},
                     drive_.Path() + "/pictures");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Velmo V2.1"), std::string::npos);
  const std::string screen = ReadFile(shots.Path() + "/new/0001.txt");
  EXPECT_NE(screen.find(" Directory: C:\\PICTURES"), std::string::npos) << screen;
  EXPECT_NE(screen.find("SUNSET.GIF"), std::string::npos) << screen;
  // The one {Esc} ends the shell from its first screen, so a second snapshot would mean that the
  // shell had gone on.
  EXPECT_FALSE(std::filesystem::exists(shots.Path() + "/new/0002.txt"));
}

TEST_F(MainTest, HelpAndVersionPrintBeforeAnyScreenAndTheVersionIsTheTitleShown) {
  // No SUNSET.GIF exists in the directory. Status 0 and an empty error output show that --help
  // wins before the name is looked up.
  Outcome help = RunVelmo({"--help", "SUNSET.GIF"}, drive_.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: velmo [host options] [options] [GIF files or directory]\n")) << help.out;
  EXPECT_NE(help.out.find("--export=FILE"), std::string::npos);

  Outcome version = RunVelmo({"--display=none", "--version"}, drive_.Path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.err, "");
  TemporaryDirectory shots;
  RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--snapshot=" + shots.Path()}, drive_.Path());
  const std::string screen = ReadFile(shots.Path() + "/0001.txt");
  const std::string title = screen.substr(0, screen.find('\n'));
  // The title stands between blanks in its row, so both ends are cut off. With three blanks in
  // front of a ten-character title, the first and last positions are 3 and 12, and 12 - 3 + 1
  // gives the length 10.
  EXPECT_EQ(version.out, title.substr(title.find_first_not_of(' '), title.find_last_not_of(' ') -
                                                                        title.find_first_not_of(' ') + 1) + "\n");
}

TEST_F(MainTest, AHeadlessCommandThatEndsWithTheProgramsMessageFails) {
  drive_.WriteFile("NOTGIF.GIF", "plain text");
  // Each message repeats the picture as it was given, directory included. NOTGIF without its
  // extension is not matched to NOTGIF.GIF: it fails as a command, and then a second line points
  // to the help.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"NOTGIF.GIF", "velmo: NOTGIF.GIF: File is not a GIF file\n"},
      {"NOPE.GIF", "velmo: NOPE.GIF: No such file or directory\n"},
      {"gone/NOPE.GIF", "velmo: gone/NOPE.GIF: No such file or directory\n"},
      {"NOTGIF", "velmo: Invalid command format\nvelmo: velmo --help lists the options and how to name pictures\n"},
  };
  for (const auto& [picture, message] : cases) {
    Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), picture}, drive_.Path());
    EXPECT_EQ(run.status, 1) << picture;
    EXPECT_EQ(run.err, message);
    EXPECT_NE(run.out.find("Velmo V2.1"), std::string::npos) << "the program still ends as it does";
  }
  // A command typed in the shell is the user's affair.
  Outcome typed = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--keys=NOPE.GIF{Enter}"}, drive_.Path());
  // As an argument, NOPE.GIF gave status 1 above. Typed through --keys, the same name leaves
  // neither a failing status nor a message.
  EXPECT_EQ(typed.status, 0);
  EXPECT_EQ(typed.err, "");
}

TEST_F(MainTest, AutoWithoutADisplayHintsAtSnapshots) {
  Outcome run = RunVelmo({"--mount=C:" + drive_.Path()}, drive_.Path());
  // Falling back to a headless run is no failure: the status stays 0 and the note is the whole
  // error output.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "velmo: no display here; the run is headless (--snapshot=DIR writes its screens)\n");
}

TEST_F(MainTest, AWindowWithoutADesktopIsRefusedAtOnceAndAutoRunsHeadless) {
  const std::string refusal =
      "velmo: no desktop to open a window on (no display server answers); use --display=terminal or --display=none\n";
  // No display server named, and one named that is not there (the client libraries keep
  // some allocations to the end, which the leak checker would count).
  for (const std::vector<std::string>& environment :
       {std::vector<std::string>{}, std::vector<std::string>{"DISPLAY=:7919", "ASAN_OPTIONS=detect_leaks=0"}}) {
    const auto start = std::chrono::steady_clock::now();
    Outcome window = RunVelmo({"--display=window", "--mount=C:" + drive_.Path()}, drive_.Path(), environment);
    // The second covers the whole run, process start included, so waiting for a display server
    // that never answers would show here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(window.status, 2);
    EXPECT_EQ(window.err, refusal);
    EXPECT_EQ(window.out, "");
    // The same environment without --display=window: only an explicit request for a window is
    // refused, while the automatic choice goes on headless.
    Outcome automatic = RunVelmo({"--mount=C:" + drive_.Path()}, drive_.Path(), environment);
    EXPECT_EQ(automatic.status, 0);
    EXPECT_EQ(automatic.err, "velmo: no display here; the run is headless (--snapshot=DIR writes its screens)\n");
  }
}

TEST_F(MainTest, WithoutItsDisplaysModuleAutoSaysWhereItLooked) {
  TemporaryDirectory installed;
  // Only the executable is copied, so the displays module is missing from both places that are
  // searched relative to it: for X/bin/velmo these are X/bin and X/lib/velmo.
  const std::string copy = installed.MakeDirectory("bin") + "/velmo";
  std::filesystem::copy_file(VelmoPath(), copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  // StartedVelmo takes the path of the executable to start, here the copy, and Wait() gives the
  // same kind of Outcome as RunVelmo.
  Outcome run =
      frontend_test::StartedVelmo({"--mount=C:" + drive_.Path()}, {drive_.Path(), {}, {}, 0}, copy).Wait();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "velmo: the terminal and window displays are not installed: velmo-displays.so is not in " +
                         installed.Path() + "/bin or " + installed.Path() +
                         "/lib/velmo; the run is headless (--snapshot=DIR writes its screens)\n");
}

TEST_F(MainTest, OptionsAfterThePictureExportWhatTheSameOptionsBeforeItDo) {
  // A photograph, whose 256 colours every one of these options changes.
  drive_.MakeDirectory("pictures");
  const std::string picture = "pictures/Sunset picture.gif";
  std::filesystem::copy_file(std::string(VELMO_SOURCE_DIR) + "/samples/SUNSET.GIF", drive_.Path() + "/" + picture);
  struct Case {
    std::string name;
    std::vector<std::string> words;
  };
  // Cases are compared by name further down. "around" also has --mute, which "before" lacks, so
  // their equality shows as well that --mute leaves the exported picture alone.
  const std::vector<Case> cases{
      {"before", {"-v", "vga256", "-b", "20", picture}},
      {"after", {picture, "-v", "vga256", "-b", "20"}},
      {"around", {"-v", "vga256", picture, "--mute", "-b", "20"}},
      {"vga16 before", {"-v", "vga16", "-n", picture}},
      {"vga16 after", {picture, "-v", "vga16", "-n"}},
      {"plain", {picture}},
  };
  std::map<std::string, std::string> exports;
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    // The export option goes first in every case, so only the order of the other words differs.
    words.insert(words.begin(), "--export=" + drive_.Path() + "/out.png");
    Outcome run = RunVelmo(words, drive_.Path());
    EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
    // Every run writes to the same out.png, so its bytes are kept before the next run replaces
    // them.
    exports[c.name] = ReadFile(drive_.Path() + "/out.png");
    EXPECT_FALSE(exports[c.name].empty()) << c.name;
  }
  // Compared as a whole: a PNG's bytes would be no help in a message.
  EXPECT_TRUE(exports["after"] == exports["before"]);
  EXPECT_TRUE(exports["around"] == exports["before"]);
  EXPECT_TRUE(exports["vga16 after"] == exports["vga16 before"]);
  // Without these two checks the comparisons above would also hold if the options were ignored
  // wherever they stand.
  EXPECT_TRUE(exports["before"] != exports["plain"]) << "the options took effect";
  EXPECT_TRUE(exports["vga16 before"] != exports["plain"]) << "the options took effect";
}

TEST_F(MainTest, CtrlBreakEndsTheProgramWithItsLine) {
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--keys={Break}"}, drive_.Path());
  // 130 is 128 + 2, the status a shell reports for a program ended by SIGINT.
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.out, "control-Break hit.  Program aborting ...\n");
}

TEST_F(MainTest, AFatalErrorEndsWithStatus255AndTheProgramSeesTheHostEnvironment) {
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path()}, drive_.Path(), {"VELMO=cga"});
  EXPECT_EQ(run.status, 255);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the output begins with this line; more text may follow it.
  EXPECT_EQ(run.out.rfind("velmo: Unrecognized video mode in SET VELMO=mode\n", 0), 0u) << run.out;
}

}  // namespace
