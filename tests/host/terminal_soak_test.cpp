// The whole program in a pseudo-terminal under a stream of random bytes and resizes, run
// after run: no run may die of a signal or leave a sanitizer report, Ctrl-C must end every
// run that is still going (the keyboard never goes dead), and each run must leave the
// terminal as it found it. The suite runs it for a few seconds; VELMO_SOAK_SECONDS=3600
// runs it for an hour (VELMO_SOAK_SEED repeats a run of bytes).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/temporary_directory.h"
#include "test_pictures.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string VelmoPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string();
}

// Pieces of what terminals send, so that random input reaches the decoder's corners.
const char* const fragments[] = {
    "\x1b",     "\x1b[",   "\x9b",     "\x1bO",  "\x1b[1;5", "\x1b[?",    "\x1b[>",        "&",  " ",  "$",
    "\x1b_G",   "\x1b\\",  "\x1b]2;",  "\x1bP",  "\x07",     "\x9d",      "\x90",          "\x9c", "\xc4", "\xe2\x95",
    "\x1b[A",   "\x1b[B",  "\x1b[C",   "\x1b[D", "\x1b[5~",  "\x1b[6~",   "\x1b[15~",      "\x1bOP", "\x1b[Z", "\x1b[M",
    "\r",       "\t",      "\x7f",     "\x1a",   " ",        "-m ",       "SUNSET.GIF\r",  "QUARTERS.GIF\r", "y", "n",
    "\x1b[?62;4c", "\x1b_Gi=31;OK\x1b\\", "\x1b[6;20;9t", "\x1b[97;5u",
};

struct SoakRun {
  std::string sent;  // every byte typed, for the report of a failure
  int status = 0;
  bool exited = false, killed = false;
  std::string output;  // the terminal's output, its last part
};

class Soak {
 public:
  Soak(const std::string& directory, uint64_t seed) : directory_(directory), random_(seed) {}

  // One run of the program: random input for a while, then Ctrl-C.
  SoakRun Once(std::chrono::milliseconds length) {
    SoakRun run;
    winsize size = RandomSize();
    int master = -1;
    const std::vector<std::string> arguments = Arguments();
    const std::vector<std::string> environment = Environment();
    // The modes the terminal starts with are set here, not read after the program may
    // have changed them.
    termios initial = DefaultModes();
    const pid_t child = forkpty(&master, nullptr, &initial, &size);
    if (child < 0) {
      ADD_FAILURE() << "forkpty: " << std::strerror(errno);
      return run;
    }
    if (child == 0) Exec(arguments, environment);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Typing starts once the program has the terminal; before, the terminal's own keys
    // (Ctrl-\ for one) would signal it.
    const auto started = Clock::now() + std::chrono::seconds(10);
    while (run.output.find("\x1b[?1049h") == std::string::npos && !Finished(child, run) && Clock::now() < started) {
      Drain(master, run, 20);
    }
    const auto end = Clock::now() + length;
    while (Clock::now() < end && !Finished(child, run) && run.output.find("\x1b[?1049l") == std::string::npos) {
      Drain(master, run, static_cast<int>(1 + Below(30)));
      if (Below(12) == 0) {
        size = RandomSize();
        ioctl(master, TIOCSWINSZ, &size);
      } else {
        Type(master, RandomBurst(), run);
      }
    }
    // Whatever state it is in, Ctrl-C ends it (typed after a pause, as by a hand).
    Drain(master, run, 50);
    if (!Finished(child, run)) Type(master, "\x03", run);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!Finished(child, run) && Clock::now() < deadline) Drain(master, run, 20);
    if (!Finished(child, run)) {
      if (const char* stacks = std::getenv("VELMO_SOAK_STACKS")) {
        std::system(("gdb -p " + std::to_string(child) + " -batch -ex 'thread apply all bt' >" + stacks + " 2>&1").c_str());
        std::ofstream(std::string(stacks) + ".typed", std::ios::binary) << run.sent;
        std::ofstream(std::string(stacks) + ".shown", std::ios::binary) << run.output;
        termios now{};
        tcgetattr(master, &now);
        std::ofstream(std::string(stacks) + ".modes") << std::hex << "lflag " << now.c_lflag << " iflag " << now.c_iflag
                                                      << " initial lflag " << initial.c_lflag << "\n";
      }
      kill(child, SIGKILL);
      waitpid(child, &run.status, 0);
      run.killed = true;
    } else {
      Drain(master, run, 0);
    }
    termios after{};
    const bool modesBack = tcgetattr(master, &after) == 0 && after.c_lflag == initial.c_lflag &&
                           after.c_iflag == initial.c_iflag && after.c_oflag == initial.c_oflag;
    close(master);
    if (!run.killed) Check(run, modesBack);
    if (const char* keep = std::getenv("VELMO_SOAK_STACKS"); keep && ::testing::Test::HasFailure()) {
      std::ofstream(std::string(keep) + ".typed", std::ios::binary) << run.sent;
      std::ofstream(std::string(keep) + ".shown", std::ios::binary) << run.output;
    }
    if (run.killed) ADD_FAILURE() << "the keyboard went dead: Ctrl-C did not end the run" << Describe(run);
    return run;
  }

  std::string Reports() {
    std::string reports;
    for (const auto& entry : std::filesystem::directory_iterator(directory_ + "/reports")) {
      std::ostringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      reports += text.str();
      std::filesystem::remove(entry.path());
    }
    return reports;
  }

 private:
  // What a new pseudo-terminal starts with.
  static termios DefaultModes() {
    int master = -1, slave = -1;
    termios modes{};
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
      tcgetattr(slave, &modes);
      close(slave);
      close(master);
    }
    return modes;
  }

  size_t Below(size_t limit) { return std::uniform_int_distribution<size_t>(0, limit - 1)(random_); }

  winsize RandomSize() {
    const unsigned short columns = static_cast<unsigned short>(Below(8) == 0 ? 20 + Below(60) : 80 + Below(120));
    const unsigned short rows = static_cast<unsigned short>(Below(8) == 0 ? 5 + Below(20) : 25 + Below(40));
    return winsize{rows, columns, static_cast<unsigned short>(columns * (Below(2) ? 9 : 0)),
                   static_cast<unsigned short>(rows * (Below(2) ? 18 : 0))};
  }

  std::vector<std::string> Arguments() {
    std::vector<std::string> arguments{VelmoPath(), "--mute", "--mount=C:" + directory_ + "/pictures"};
    const char* graphics[] = {nullptr, "--graphics=blocks", "--graphics=sixel", "--graphics=kitty"};
    if (const char* choice = graphics[Below(4)]) arguments.push_back(choice);
    if (Below(3) == 0) arguments.push_back("QUARTERS.GIF");
    return arguments;
  }

  std::vector<std::string> Environment() {
    const char* terms[] = {"xterm-256color", "xterm", "linux", "tmux-256color", "screen"};
    std::vector<std::string> environment{"TERM=" + std::string(terms[Below(5)]), "LANG=C.UTF-8",
                                         "PATH=/usr/bin:/bin", "HOME=" + directory_};
    if (Below(2)) environment.push_back("COLORTERM=truecolor");
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* value = std::getenv(variable);
      environment.push_back(std::string(variable) + "=" + (value ? value : "") + ":log_path=" + directory_ +
                            "/reports/report");
    }
    return environment;
  }

  [[noreturn]] static void Exec(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<char*> argv, envp;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }

  std::string RandomBurst() {
    std::string burst;
    const size_t pieces = 1 + Below(Below(4) == 0 ? 200 : 8);
    for (size_t i = 0; i < pieces; ++i) {
      if (Below(3) == 0) {
        burst += fragments[Below(std::size(fragments))];
      } else {
        char byte;
        do byte = static_cast<char>(Below(256));
        while (byte == '\x03' || byte == '\x1c');  // Ctrl-C would end the run at once, Ctrl-\ as well
                                                   // in the moment the program gives the terminal back
        burst += byte;
      }
    }
    return burst;
  }

  void Type(int master, const std::string& bytes, SoakRun& run) {
    run.sent += bytes;
    for (size_t at = 0; at < bytes.size();) {
      const ssize_t written = write(master, bytes.data() + at, bytes.size() - at);
      if (written > 0) {
        at += static_cast<size_t>(written);
      } else if (errno == EAGAIN) {
        Drain(master, run, 5);
      } else {
        return;
      }
    }
  }

  // Reads what the program shows for up to waitMs, keeping the last part.
  static void Drain(int master, SoakRun& run, int waitMs) {
    pollfd ready{master, POLLIN, 0};
    char buffer[65536];
    while (poll(&ready, 1, waitMs) > 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) return;
      run.output.append(buffer, static_cast<size_t>(count));
      if (run.output.size() > 262144) run.output.erase(0, run.output.size() - 131072);
      waitMs = 0;
    }
  }

  // Ctrl-Z may stop the program (where the kernel lets it): it is continued at once.
  static bool Finished(pid_t child, SoakRun& run) {
    if (run.exited) return true;
    int status = 0;
    if (waitpid(child, &status, WNOHANG | WUNTRACED) != child) return false;
    if (WIFSTOPPED(status)) {
      kill(child, SIGCONT);
      return false;
    }
    run.status = status;
    run.exited = true;
    return true;
  }

  static void Check(const SoakRun& run, bool modesBack) {
    // The last Ctrl-C may come as the program gives the terminal back: then it is a signal.
    const bool interrupted = WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGINT && run.sent.ends_with('\x03');
    if (WIFSIGNALED(run.status) && !interrupted) {
      ADD_FAILURE() << "the program died of signal " << WTERMSIG(run.status) << Describe(run);
      return;
    }
    EXPECT_TRUE(modesBack) << "the terminal's modes were not restored" << Describe(run);
    // The alternate screen was left after it was last entered, and the cursor shown.
    const size_t entered = run.output.rfind("\x1b[?1049h"), left = run.output.rfind("\x1b[?1049l");
    EXPECT_TRUE(entered == std::string::npos || (left != std::string::npos && left > entered))
        << "the alternate screen was not left" << Describe(run);
    const size_t shown = run.output.rfind("\x1b[?25h"), hidden = run.output.rfind("\x1b[?25l");
    EXPECT_TRUE(hidden == std::string::npos || (shown != std::string::npos && shown > hidden))
        << "the cursor was left hidden" << Describe(run);
  }

  static std::string Describe(const SoakRun& run) {
    std::ostringstream text;
    text << " (status " << run.status << "); the last bytes typed:";
    const std::string tail = run.sent.substr(run.sent.size() > 200 ? run.sent.size() - 200 : 0);
    for (unsigned char c : tail) text << ' ' << std::hex << static_cast<int>(c);
    return text.str();
  }

  std::string directory_;
  std::mt19937_64 random_;
};

TEST(TerminalSoak, RandomBytesAndResizesRunAfterRun) {
  if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  const char* secondsText = std::getenv("VELMO_SOAK_SECONDS");
  const auto total = std::chrono::seconds(secondsText ? std::atoi(secondsText) : 8);
  const char* seedText = std::getenv("VELMO_SOAK_SEED");
  const uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : std::random_device()();
  SCOPED_TRACE("VELMO_SOAK_SEED=" + std::to_string(seed));
  testing_support::TemporaryDirectory files;
  files.WriteFile("pictures/QUARTERS.GIF", frontend_test::QuartersGif());
  const std::filesystem::path samples = std::filesystem::path(VELMO_SOURCE_DIR) / "samples";
  for (const char* name : {"SUNSET.GIF", "BOUNCE.GIF"}) {
    std::filesystem::copy_file(samples / name, std::filesystem::path(files.Path()) / "pictures" / name);
  }
  files.MakeDirectory("reports");
  Soak soak(files.Path(), seed);
  std::mt19937_64 lengths(seed);
  const auto end = Clock::now() + total;
  size_t runs = 0, bytes = 0, ended = 0;
  while (Clock::now() < end && !HasFailure()) {
    const auto length = std::chrono::milliseconds(200 + lengths() % 4000);
    const SoakRun run = soak.Once(length);
    ++runs;
    bytes += run.sent.size();
    ended += run.exited && run.sent.ends_with('\x03');
    const std::string reports = soak.Reports();
    EXPECT_TRUE(reports.empty()) << reports;
  }
  std::printf("%zu runs, %zu bytes typed, %zu ended by the last Ctrl-C\n", runs, bytes, ended);
}

}  // namespace
