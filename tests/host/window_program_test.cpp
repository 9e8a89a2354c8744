// The whole program in a window on an X server of its own (Xvfb), driven by synthetic key
// presses and checked by screenshots of the X screen.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pixel_index.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"
#include "test_pictures.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// Asks the shell, so the tool is looked up along PATH just as the later commands will be.
bool Installed(const char* tool) { return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0; }

// A child process, ended (by its id) when the object goes.
class Child {
 public:
  // reportFd, if not -1, becomes the child's file descriptor 3; standard error goes to
  // errorPath (or nowhere).
  Child(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
        const std::string& directory, int reportFd = -1, const std::string& errorPath = "/dev/null") {
    // The extra entries go first because getenv commonly returns the first match: a DISPLAY given
    // here wins over one inherited from the test's environment.
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    // The pointers lead into the two string vectors, which no longer change. The casts only
    // satisfy the argument type; posix_spawn does not write to the strings.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    // The child inherits the working directory, so the parent moves there for the spawn and then
    // back. This affects the whole process: no other thread may depend on relative paths
    // meanwhile.
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The duplicate does not carry the close-on-exec flag, so descriptor 3 stays open in the new
    // program although the pipe was made with O_CLOEXEC.
    if (reportFd >= 0) posix_spawn_file_actions_adddup2(&actions, reportFd, 3);
    // posix_spawnp returns an error number instead of setting a negative id; -1 then tells the
    // other methods that there is no child.
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::current_path(previous);
  }
  ~Child() {
    // Exited comes first because it collects a child that has already ended; its id could since
    // belong to another process and must not be signalled. After the kill, waitpid removes the
    // zombie.
    if (pid_ <= 0 || Exited()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  bool Started() const { return pid_ > 0; }
  // A child can be waited for only once, so the status is kept and later calls answer from it.
  // With WNOHANG, waitpid returns 0 while the child is still running.
  bool Exited() {
    if (status_) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    return true;
  }
  // Gives nullopt both while the child runs and when a signal ended it, so a crash never compares
  // equal to an exit status.
  std::optional<int> ExitStatus() { return Exited() && WIFEXITED(*status_) ? std::optional(WEXITSTATUS(*status_)) : std::nullopt; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// The condition is tested before the clock, so it gets at least one try. The limit is looked at
// only between tries, and a slow condition can overrun it.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

uint32_t PixelAt(const testing_support::RgbImage& image, int x, int y) {
  const std::optional<size_t> at = testing_support::PixelIndex(image.width, image.height, image.rgb.size(), x, y, 3);
  if (!at) return 0xFFFFFFFF;  // no 24-bit colour
  const uint8_t* p = &image.rgb[*at];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

class WindowProgramTest : public ::testing::Test {
 protected:
  static constexpr int screenWidth = 1600, screenHeight = 1200;

  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    velmo_ = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string();
    if (!std::filesystem::exists(velmo_)) GTEST_SKIP() << "velmo is not built";
    // The server picks a free display and writes its number when it is ready. An X server
    // resets whenever its last client leaves, closing any connection that arrives meanwhile;
    // the polling clients below come and go while velmo connects, so it must not reset.
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                                 std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24", "-nolisten",
                                 "tcp", "-noreset"},
        std::vector<std::string>{}, "/", report[1]);
    close(report[1]);
    std::string number;
    for (char c = 0; c != '\n';) {
      pollfd ready{report[0], POLLIN, 0};
      if (poll(&ready, 1, 15000) != 1 || read(report[0], &c, 1) != 1) break;
      number += c;
    }
    close(report[0]);
    ASSERT_TRUE(number.ends_with('\n')) << "Xvfb did not start";
    display_ = ":" + std::to_string(std::atoi(number.c_str()));
    ASSERT_TRUE(WaitUntil([this] { return X("xdotool getmouselocation >/dev/null 2>&1"); })) << "no X server";
    files_.WriteFile("QUARTERS.GIF", frontend_test::QuartersGif());
    // The X and D-Bus client libraries keep some allocations until the process ends; the
    // leak checker would turn them into a failing exit status.
    program_ = std::make_unique<Child>(std::vector<std::string>{velmo_, "--display=window", "--mute"},
                                       std::vector<std::string>{"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"},
                                       files_.Path(), -1, files_.Path() + "/errors");
    ASSERT_TRUE(WaitUntil([this] { return program_->Exited() || X("xdotool search --name '^Velmo$' >/dev/null"); }) &&
                !program_->Exited())
        << "no window; velmo said: " << Errors();
  }

  std::string Errors() {
    std::ifstream file(files_.Path() + "/errors");
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // The assignment holds for the first command in the string only, so each call should run a
  // single X client.
  bool X(const std::string& command) { return std::system(("DISPLAY=" + display_ + " " + command).c_str()) == 0; }
  void Keys(const std::string& keys) { X("xdotool key --delay 50 " + keys); }
  testing_support::RgbImage Screenshot() {
    const std::string path = files_.Path() + "/screen.png";
    X("import -window root " + path);
    return testing_support::ReadPng(path).value_or(testing_support::RgbImage{});
  }

  // Members are destroyed in reverse order: the program ends before its X server, and the
  // directory holding its error file goes last.
  std::string velmo_, display_;
  testing_support::TemporaryDirectory files_;
  std::unique_ptr<Child> server_, program_;
};

// The window opens at twice 720 x 540 in the middle of the screen.
constexpr int windowLeft = (1600 - 1440) / 2, windowTop = (1200 - 1080) / 2;

TEST_F(WindowProgramTest, ShellThenPictureThenEsc) {
  // The shell: the title bar's grey across the top, the blue body, the key legend.
  testing_support::RgbImage screen;
  // A failed capture gives an empty image, so the width is compared before the pixel is read.
  ASSERT_TRUE(WaitUntil([&] {
    screen = Screenshot();
    return screen.width == screenWidth && PixelAt(screen, windowLeft + 2, windowTop + 2) == 0xAAAAAA;
  }));
  EXPECT_EQ(PixelAt(screen, windowLeft + 1437, windowTop + 2), 0xAAAAAAu);
  EXPECT_EQ(PixelAt(screen, windowLeft + 720, windowTop + 540), 0x0000AAu);
  EXPECT_EQ(PixelAt(screen, windowLeft - 1, windowTop + 2), 0x000000u);  // outside the window

  // The picture: 640 x 480 shown at twice its size, its quarters around the centre.
  Keys("Return");
  // At twice its size the picture reaches 640 pixels left and right of the centre and 480 above
  // and below, so offsets of 200 and 100 fall well inside each quarter.
  const int centreX = windowLeft + 720, centreY = windowTop + 540;
  ASSERT_TRUE(WaitUntil([&] {
    screen = Screenshot();
    // The shell is blue in the middle, so white here shows that the picture has replaced it; the
    // other quarters are then read from the same screenshot.
    return PixelAt(screen, centreX + 200, centreY + 100) == 0xFFFFFF;
  })) << "no picture";
  EXPECT_EQ(PixelAt(screen, centreX - 200, centreY - 100), 0xFF0000u);
  EXPECT_EQ(PixelAt(screen, centreX + 200, centreY - 100), 0x00FF00u);
  EXPECT_EQ(PixelAt(screen, centreX - 200, centreY + 100), 0x0000FFu);

  Keys("space");
  // The grey title bar returning shows that the key led back to the shell, where Escape ends the
  // program.
  ASSERT_TRUE(WaitUntil([&] { return PixelAt(Screenshot(), windowLeft + 2, windowTop + 2) == 0xAAAAAA; }));
  Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return program_->Exited(); })) << "velmo did not end";
  EXPECT_EQ(program_->ExitStatus(), 0) << Errors();
}

}  // namespace
