/*
 * Runs a command in a detached tmux server and reads the pane back, so that a test can check what
 * a terminal would show. Keys, resizes and queries all go through one helper that builds a tmux
 * command line and returns what it prints. A coloured capture is decoded from UTF-8 and SGR
 * sequences into a grid of cells, a plain one is split into lines. Construction starts the server
 * and a directory for sanitizer reports; destruction stops the server, fails the test on reports
 * still there and removes the directory.
 */
#include "tmux_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tmux_test {

namespace {

std::atomic<int> sessionCount = 0;

// Returns standard output only. The exit status is dropped, so a command that fails shows up as
// empty or partial output.
std::string Run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string output;
  std::array<char, 4096> buffer;
  size_t count;
  while ((count = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), count);
  pclose(pipe);
  return output;
}

// Single quotes protect everything but a single quote, which closes the string, adds an escaped
// quote and reopens it: it's becomes 'it'\''s'. The result can be quoted again for a shell within
// a shell, as the constructor does.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Decodes one UTF-8 character at `at`, moving past it.
char32_t NextCharacter(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
  // The mask keeps the payload bits of the lead byte. E2 95 90 has length 3 and mask 0x0F, so c
  // goes 0x2, 0x95, 0x2550.
  char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
  for (int k = 1; k < length && at + static_cast<size_t>(k) < text.size(); ++k) c = (c << 6) | (byte(at + static_cast<size_t>(k)) & 0x3Fu);
  // A character cut off at the end still advances by its full length, so `at` may pass the end of
  // the text; callers must compare with <, not !=.
  at += static_cast<size_t>(length);
  return c;
}

void ApplySgr(const std::vector<int>& parameters, Cell& pen) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const int p = parameters[i];
    // Moves `i` past the operands, or they would be read as codes of their own: in 38;5;1 the 5
    // would turn on blinking. 38;2;255;128;0 gives 0xFF8000.
    const auto extended = [&](Colour& colour) {
      if (i + 1 < parameters.size() && parameters[i + 1] == 5 && i + 2 < parameters.size()) {
        colour = Colour::Indexed(static_cast<uint32_t>(parameters[i + 2]));
        i += 2;
      } else if (i + 1 < parameters.size() && parameters[i + 1] == 2 && i + 4 < parameters.size()) {
        colour = Colour::Rgb(static_cast<uint32_t>(parameters[i + 2] << 16 | parameters[i + 3] << 8 | parameters[i + 4]));
        i += 4;
      }
    };
    if (p == 0) {
      pen = Cell{};
    } else if (p == 5) {
      pen.blink = true;
    } else if (p == 25) {
      pen.blink = false;
    } else if (p >= 30 && p <= 37) {
      pen.foreground = Colour::Indexed(static_cast<uint32_t>(p - 30));
    } else if (p >= 90 && p <= 97) {
      pen.foreground = Colour::Indexed(static_cast<uint32_t>(p - 90 + 8));
    } else if (p >= 40 && p <= 47) {
      pen.background = Colour::Indexed(static_cast<uint32_t>(p - 40));
    } else if (p >= 100 && p <= 107) {
      pen.background = Colour::Indexed(static_cast<uint32_t>(p - 100 + 8));
    } else if (p == 38) {
      extended(pen.foreground);
    } else if (p == 48) {
      extended(pen.background);
    } else if (p == 39) {
      pen.foreground = Colour{};
    } else if (p == 49) {
      pen.background = Colour{};
    }
  }
}

}  // namespace

// The pen lasts across newlines, since a colour set on one row holds until a later sequence
// changes it. Each decoded character takes one cell.
std::vector<std::vector<Cell>> ParseCapture(const std::string& capture, int columns, int rows) {
  std::vector<std::vector<Cell>> cells;
  std::vector<Cell> line;
  Cell pen;
  for (size_t at = 0; at < capture.size();) {
    if (capture[at] == '\n') {
      cells.push_back(line);
      line.clear();
      ++at;
    } else if (capture[at] == '\x1b' && at + 1 < capture.size() && capture[at + 1] == '[') {
      size_t end = at + 2;
      // Starts with one zero, so that an empty ESC[m acts as a reset. For 1;31 the list grows from
      // {0} to {1}, {1, 0}, {1, 3} and {1, 31}.
      std::vector<int> parameters{0};
      while (end < capture.size() && ((capture[end] >= '0' && capture[end] <= '9') || capture[end] == ';')) {
        if (capture[end] == ';') {
          parameters.push_back(0);
        } else {
          parameters.back() = parameters.back() * 10 + (capture[end] - '0');
        }
        ++end;
      }
      // Sequences with another final byte are skipped without effect.
      if (end < capture.size() && capture[end] == 'm') ApplySgr(parameters, pen);
      at = end + 1;
    } else {
      Cell cell = pen;
      cell.character = NextCharacter(capture, at);
      line.push_back(cell);
    }
  }
  if (!line.empty()) cells.push_back(line);
  // Forces the grid to rows by columns: missing cells become default ones and extra ones are cut,
  // so tests can index any position within the size.
  cells.resize(static_cast<size_t>(rows));
  for (std::vector<Cell>& row : cells) row.resize(static_cast<size_t>(columns));
  return cells;
}

bool TmuxSession::Available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows, const std::string& environment)
    // A server of its own for every session: one made where the last one stood (a loop's
    // session, at the same address) could otherwise meet that one's server still going down.
    : socket_("velmo-test-" + std::to_string(getpid()) + "-" + std::to_string(sessionCount++)),
      columns_(columns),
      rows_(rows) {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string directory = (std::filesystem::temp_directory_path() / "velmo-reports-XXXXXX").string();
  if (mkdtemp(directory.data()) == nullptr) throw std::runtime_error("cannot make a directory for sanitizer reports");
  reportDirectory_ = directory;
  // Options already set in the environment are kept and the log path is added after them. Reports
  // then go to files instead of being drawn into the pane.
  const auto withLogPath = [&](const char* variable) {
    const char* value = std::getenv(variable);
    return std::string(variable) + "=" + Quote(std::string(value ? value : "") + ":log_path=" + reportDirectory_ + "/report") + " ";
  };
  // tmux closes a pane when its command ends, so the sleep keeps the last screen and the EXIT line
  // readable for ten minutes.
  const std::string shell = "env LANG=C.UTF-8 " + withLogPath("ASAN_OPTIONS") + withLogPath("UBSAN_OPTIONS") +
                            environment + " sh -c " + Quote(command) + "; echo EXIT=$?; sleep 600";
  Tmux("new-session -d -s t -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + Quote(shell));
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  const std::string reports = TakeSanitizerReports();
  if (!reports.empty()) ADD_FAILURE() << "sanitizer report from the terminal:\n" << reports;
  std::error_code ignored;
  std::filesystem::remove_all(reportDirectory_, ignored);
}

// Files are removed as they are read, so a report a test has already taken does not fail it again
// in the destructor.
std::string TmuxSession::TakeSanitizerReports() {
  std::string reports;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(reportDirectory_, ignored)) {
    std::ostringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    reports += text.str();
    std::filesystem::remove(entry.path(), ignored);
  }
  return reports;
}

// The socket name keeps this server apart from others, and the empty configuration keeps a user's
// settings out of the results.
std::string TmuxSession::Tmux(const std::string& arguments) {
  return Run("LANG=C.UTF-8 tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
}

// Names go unquoted, so one call can send several keys separated by spaces.
void TmuxSession::Keys(const std::string& names) { Tmux("send-keys -t t " + names); }

// -l sends the text as characters, so "Enter" is typed as five letters, and -- lets it begin with
// a dash.
void TmuxSession::Type(const std::string& text) { Tmux("send-keys -t t -l -- " + Quote(text)); }

void TmuxSession::Resize(int columns, int rows) {
  // Later captures are cut or padded to this size.
  columns_ = columns;
  rows_ = rows;
  Tmux("resize-window -t t -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::vector<std::vector<Cell>> TmuxSession::Cells() {
  // -e keeps the colour sequences and -N the trailing spaces, whose background may matter.
  return ParseCapture(Tmux("capture-pane -t t -p -e -N"), columns_, rows_);
}

std::vector<std::string> TmuxSession::Lines() {
  std::vector<std::string> lines;
  std::string capture = Tmux("capture-pane -t t -p");
  size_t start = 0;
  for (size_t end; (end = capture.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(capture.substr(start, end - start));
  }
  lines.resize(static_cast<size_t>(rows_));
  return lines;
}

std::string TmuxSession::Text() {
  std::string text;
  for (const std::string& line : Lines()) text += line + "\n";
  return text;
}

bool TmuxSession::AlternateScreen() { return Tmux("display-message -p -t t '#{alternate_on}'").starts_with("1"); }

std::pair<int, int> TmuxSession::Cursor() {
  const std::string position = Tmux("display-message -p -t t '#{cursor_x} #{cursor_y}'");
  // Stays -1, -1 if tmux prints no position.
  int column = -1, row = -1;
  std::sscanf(position.c_str(), "%d %d", &column, &row);
  return {column, row};
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout.
bool TmuxSession::WaitFor(const std::function<bool(TmuxSession&)>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done(*this)) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool TmuxSession::WaitForText(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitFor([&](TmuxSession& session) { return session.Text().find(text) != std::string::npos; }, timeout);
}

}  // namespace tmux_test
