#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VELMO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_SANITIZED 1
#endif
#endif
#ifdef VELMO_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace frontend {

namespace {

// Everything Restore needs, reachable from a signal handler.
struct SavedState {
  // Who has the terminal: nobody (before Open, after Restore), this program, the shell while
  // the process is stopped (Ctrl-Z or SIGTSTP), or Restore on its way to giving it back.
  // Only the stop handler leaves `suspended` and only Restore `restoring`; others wait.
  enum Owner { none, program, suspended, restoring };
  std::atomic<int> owner = none;
  std::atomic<pid_t> restorer = 0;  // the thread in Restore
  int terminalFd = -1;  // the terminal, which standard output was
  int errorFd = -1;       // standard error as it was, if it is the terminal too
  int heldOutputFd = -1;  // where standard output and error go meanwhile
  termios modes{}, raw{};
  struct sigaction previous[NSIG]{};  // the handlers before ours
};
SavedState saved;
std::atomic<bool> screenLost = false;
std::atomic<int> deferredSignal = 0;  // a fatal signal that came during a suspension
// The thread writing a piece of a frame to the terminal (0: none), which Restore lets finish
// so that no frame comes after the terminal is given back.
std::atomic<pid_t> frameWriter = 0;

constexpr char enterSequence[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[2J";
// Normal screen, pen, cursor shape and visibility, autowrap back.
constexpr char leaveSequence[] = "\x1b[0m\x1b[?2026l\x1b[2J\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd wait{fd, POLLOUT, 0};
        poll(&wait, 1, 100);
        continue;
      }
      return;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
}

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// The terminal is given back, then the signal goes where it went before (the default, or a
// sanitizer's handler that reports the fault): a fault by returning to the instruction that
// caused it, any other signal by sending it again.
void OnFatalSignal(int signalNumber, siginfo_t* info, void*) {
  const bool fault = (signalNumber == SIGSEGV || signalNumber == SIGBUS || signalNumber == SIGFPE ||
                      signalNumber == SIGILL) &&
                     info != nullptr && info->si_code > 0;
  if (!fault) {
    // While Ctrl-Z gives the terminal away and takes it back, the signal waits for the end.
    deferredSignal = signalNumber;
    if (saved.owner == SavedState::suspended) return;
    deferredSignal = 0;
  }
  TerminalSession::Restore();
  sigaction(signalNumber, &saved.previous[signalNumber], nullptr);
  if (!fault) raise(signalNumber);
}

void OnResize(int) { screenLost = true; }

void OnStop(int);

void InstallStopHandler() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
}

// Stops the process by SIGTSTP's own default action, from inside its handler: the process
// stays here until SIGCONT (at once where the kernel will not stop it).
void StopByDefault() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  InstallStopHandler();
}

// A stop, typed (Ctrl-Z, by Suspend) or sent (job control, a supervisor): the terminal is
// given back as at the end, the process stops, and when it goes on the terminal is raw
// again and the whole screen is drawn anew.
void OnStop(int) {
  const int savedErrno = errno;
  const auto self = static_cast<pid_t>(syscall(SYS_gettid));
  const timespec millisecond{0, 1000000};
  int owner = SavedState::program;
  const bool ours = saved.owner.compare_exchange_strong(owner, SavedState::suspended);
  if (ours) {
    // A piece of a frame another thread is writing goes first (for a fifth of a second at most).
    for (int wait = 0; wait < 200 && frameWriter != 0 && frameWriter != self; ++wait) nanosleep(&millisecond, nullptr);
    WriteAll(saved.terminalFd, leaveSequence, sizeof leaveSequence - 1);
    tcsetattr(0, TCSADRAIN, &saved.modes);
  }
  StopByDefault();
  if (ours) {
    tcsetattr(0, TCSANOW, &saved.raw);  // keys typed since then are kept
    WriteAll(saved.terminalFd, enterSequence, sizeof enterSequence - 1);
    screenLost = true;
    saved.owner = SavedState::program;
    // A signal that came meanwhile (a Ctrl-C while the terminal's own keys were on) takes
    // effect now that the terminal is ours to restore.
    if (const int signalNumber = deferredSignal.exchange(0)) raise(signalNumber);
  }
  errno = savedErrno;
}

void RestoreAfterExit() {
  std::fflush(stdout);  // exit() flushes only after its handlers have run
  TerminalSession::Restore();
}

void InstallHandlers() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO;
  for (int signalNumber : fatalSignals) sigaction(signalNumber, &action, &saved.previous[signalNumber]);
  action = {};
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  InstallStopHandler();
  signal(SIGPIPE, SIG_IGN);
#ifdef VELMO_SANITIZED
  // A sanitizer's report goes to standard error, which is held: the terminal is given back
  // and the report shown before the process dies.
  __sanitizer_set_death_callback(TerminalSession::Restore);
#endif
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::Open() {
  if (saved.owner != SavedState::none || !isatty(0) || !isatty(1)) return nullptr;
  termios modes{};
  if (tcgetattr(0, &modes) != 0) return nullptr;
  // Standard output and error are held in an unnamed temporary file until the terminal
  // is back, then shown in the order they were written.
  std::string heldPath = (std::filesystem::temp_directory_path() / "velmo-output-XXXXXX").string();
  const int heldFd = mkstemp(heldPath.data());
  if (heldFd < 0) return nullptr;
  unlink(heldPath.c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  saved.terminalFd = dup(1);
  saved.errorFd = isatty(2) ? dup(2) : -1;  // standard error elsewhere stays there
  saved.heldOutputFd = heldFd;
  saved.modes = modes;
  dup2(heldFd, 1);
  if (saved.errorFd >= 0) dup2(heldFd, 2);

  termios raw = modes;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved.raw = raw;
  tcsetattr(0, TCSAFLUSH, &raw);
  saved.owner = SavedState::program;
  InstallHandlers();
  std::atexit(RestoreAfterExit);
  WriteAll(saved.terminalFd, enterSequence, sizeof enterSequence - 1);
  return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() { RestoreAfterExit(); }

void TerminalSession::Restore() {
  const auto self = static_cast<pid_t>(syscall(SYS_gettid));
  const timespec millisecond{0, 1000000};
  int owner = SavedState::program;
  for (int wait = 0; !saved.owner.compare_exchange_weak(owner, SavedState::restoring); ++wait) {
    // Another thread giving the terminal back finishes first (a signal handler that returns
    // from here ends the process), as does Suspend; neither is waited for past a second.
    if (owner == SavedState::none || saved.restorer == self || wait == 1000) return;
    nanosleep(&millisecond, nullptr);
    owner = SavedState::program;
  }
  saved.restorer = self;
  // A piece of a frame another thread is writing goes first (for a fifth of a second at most).
  for (int wait = 0; wait < 200 && frameWriter != 0 && frameWriter != self; ++wait) nanosleep(&millisecond, nullptr);
  WriteAll(saved.terminalFd, leaveSequence, sizeof leaveSequence - 1);
  tcsetattr(0, TCSAFLUSH, &saved.modes);
  dup2(saved.terminalFd, 1);
  if (saved.errorFd >= 0) dup2(saved.errorFd, 2);
  char buffer[4096];
  off_t offset = 0;
  ssize_t count;
  while ((count = pread(saved.heldOutputFd, buffer, sizeof buffer, offset)) > 0) {
    WriteAll(1, buffer, static_cast<size_t>(count));
    offset += count;
  }
  close(saved.heldOutputFd);
  close(saved.terminalFd);
  if (saved.errorFd >= 0) close(saved.errorFd);
  saved.restorer = 0;
  saved.owner = SavedState::none;
}

void TerminalSession::Write(std::string_view bytes) {
  std::lock_guard lock(writing_);
  constexpr size_t piece = 4096;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    frameWriter = static_cast<pid_t>(syscall(SYS_gettid));
    if (saved.owner != SavedState::program) break;  // given back meanwhile
    WriteAll(saved.terminalFd, bytes.data() + at, std::min(piece, bytes.size() - at));
    frameWriter = 0;
  }
  frameWriter = 0;
}

void TerminalSession::Suspend() {
  // Between two pieces of a frame, so that the terminal gets no half of an escape sequence.
  std::lock_guard lock(writing_);
  if (saved.owner != SavedState::program) return;  // given back for good
  // Stops the whole process, as Ctrl-Z does to any program, until the shell's fg.
  raise(SIGTSTP);
}

std::string TerminalSession::Ask(std::string_view query, bool (*answered)(std::string_view), int timeoutMs) {
  Write(query);
  std::string replies;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!answered(replies)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{InputFd(), POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[256];
    const ssize_t count = read(InputFd(), buffer, sizeof buffer);
    if (count <= 0) break;
    replies.append(buffer, static_cast<size_t>(count));
  }
  return replies;
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(saved.terminalFd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

bool TerminalSession::TakeScreenLost() { return screenLost.exchange(false); }

}  // namespace frontend

