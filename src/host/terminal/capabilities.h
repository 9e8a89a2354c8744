// What the terminal can show: colour depth, which pixel protocol, the size of a cell.
// Decided by the user's choice, then by the terminal's answers to a short query, then by
// the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/colours.h"

namespace frontend {

enum class Graphics { kitty, sixel, blocks };

// "kitty", "sixel" or "blocks".
std::optional<Graphics> ParseGraphics(std::string_view name);

// The variables that describe the terminal.
struct TerminalEnvironment {
  std::string term, colorTerm, termProgram, kittyWindowId;
  bool insideTmux = false;
  bool tmuxPassthrough = false;  // tmux's allow-passthrough is on
  int colours = 0;               // what terminfo says for $TERM
  static TerminalEnvironment FromProcess();
};

// The query sent to the terminal: kitty graphics support, cell size in pixels, and the
// primary device attributes last, which every terminal answers.
extern const std::string_view terminalQuery;
bool QueryAnswered(std::string_view replies);  // the device attributes have arrived

struct QueryAnswers {
  bool answered = false;  // the terminal replied at all
  bool kitty = false, sixel = false;
  int cellWidthPx = 0, cellHeightPx = 0;
};
QueryAnswers ParseQueryAnswers(std::string_view replies);

struct Capabilities {
  Graphics graphics = Graphics::blocks;
  bool passthrough = false;  // pixel escapes must be wrapped for tmux
  ColourDepth depth = ColourDepth::basic16;
  int cellWidthPx = 0, cellHeightPx = 0;  // 0: unknown
};

Capabilities ChooseCapabilities(std::optional<Graphics> chosen, const QueryAnswers& answers,
                                const TerminalEnvironment& environment);

}  // namespace frontend
