// A program running in a private tmux server, for tests of the terminal host: keys sent
// by name or as text, the screen read back cell by cell with its colours.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tmux_test {

// A colour as tmux reports it: the terminal's default, a palette index, or 24-bit RGB.
struct Colour {
  enum class Kind { standard, indexed, rgb };
  Kind kind = Kind::standard;
  uint32_t value = 0;  // index, or 0xRRGGBB
  bool operator==(const Colour&) const = default;
  static Colour Rgb(uint32_t rgb) { return Colour{Kind::rgb, rgb}; }
  static Colour Indexed(uint32_t index) { return Colour{Kind::indexed, index}; }
};

struct Cell {
  char32_t character = U' ';
  Colour foreground, background;
  bool blink = false;
};

// The cells of `capture-pane -p -e` output, padded to columns x rows.
std::vector<std::vector<Cell>> ParseCapture(const std::string& capture, int columns, int rows);

class TmuxSession {
 public:
  // True if tmux can be run here.
  static bool Available();

  // Starts `command` (run by sh) in a columns x rows terminal with LANG=C.UTF-8 and the
  // given environment assignments ("NAME=value ..."). When the command ends, the pane
  // shows "EXIT=<status>" and stays. A sanitizer's report from anything run there goes to
  // a file of the session's own (the terminal host holds standard error back).
  TmuxSession(const std::string& command, int columns, int rows, const std::string& environment);
  // A sanitizer report not taken fails the test.
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  void Keys(const std::string& names);  // tmux key names, separated by blanks
  void Type(const std::string& text);   // literal text
  void Resize(int columns, int rows);

  std::vector<std::vector<Cell>> Cells();
  std::vector<std::string> Lines();  // plain text, UTF-8, one per row
  std::string Text();                // the lines joined by newlines
  bool AlternateScreen();
  std::pair<int, int> Cursor();      // column, row (0-based)

  // Polls the screen until `done` holds; false after the timeout.
  bool WaitFor(const std::function<bool(TmuxSession&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // The sanitizer reports written so far, which are then gone.
  std::string TakeSanitizerReports();

 private:
  std::string Tmux(const std::string& arguments);
  std::string socket_;
  std::string reportDirectory_;
  int columns_, rows_;
};

}  // namespace tmux_test
