// The terminal while the program uses it: raw keys, the alternate screen, and the program's
// standard output held back until the terminal is restored (it would otherwise be lost with
// the alternate screen). Restored on every way out: destruction, exit(), fatal signals, a
// sanitizer's report.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace frontend {

struct TerminalSize {
  int columns = 80, rows = 25;
  int widthPx = 0, heightPx = 0;  // 0 when the terminal does not say
};

class TerminalSession {
 public:
  // Takes over the terminal on standard input and output; nullptr if they are not one.
  static std::unique_ptr<TerminalSession> Open();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  int InputFd() const { return 0; }
  void Write(std::string_view bytes);
  // Sends a query and collects the replies until `answered` says they are complete or
  // timeoutMs pass.
  std::string Ask(std::string_view query, bool (*answered)(std::string_view), int timeoutMs);
  TerminalSize Size() const;
  // True once after each change of the terminal's size, and after a suspension: the
  // screen must be drawn again.
  bool TakeScreenLost();
  // Gives the terminal back as on exit and stops the process (Ctrl-Z), as a SIGTSTP sent
  // from outside does too; when it is continued, takes the terminal over again.
  void Suspend();

  // Leaves the alternate screen, restores the modes and replays the held-back output.
  static void Restore();

 private:
  TerminalSession() = default;
  std::mutex writing_;  // one write at a time, none while suspended
};

}  // namespace frontend
