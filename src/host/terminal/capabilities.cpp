/*
 * Gathers what the environment and the terminal's replies reveal, then merges both in
 * ChooseCapabilities, which does no input or output itself. QueryAnswered tells when the bytes
 * received for terminalQuery include the closing answer, and ParseQueryAnswers turns them into
 * flags and a cell size. Both find replies by searching, so other bytes may lie between them.
 */
#include "host/terminal/capabilities.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <charconv>

#include "host/terminal/terminfo.h"

namespace frontend {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Error output is discarded so that it cannot land on the screen. If tmux cannot run, nothing is
// read and the answer is false.
bool TmuxAllowsPassthrough() {
  FILE* pipe = popen("tmux show-options -gv allow-passthrough 2>/dev/null", "r");
  if (!pipe) return false;
  char answer[16] = {};
  const bool read = std::fgets(answer, sizeof answer, pipe) != nullptr;
  pclose(pipe);
  // Prefixes are compared because fgets keeps the line's newline; "off" matches neither.
  return read && (std::string_view(answer).starts_with("on") || std::string_view(answer).starts_with("all"));
}

// A fallback for when the query cannot settle the matter. The kitty window variable is tested
// besides TERM because TERM may name something else, as it does inside tmux.
std::optional<Graphics> FromEnvironment(const TerminalEnvironment& environment) {
  if (environment.term == "xterm-kitty" || !environment.kittyWindowId.empty()) return Graphics::kitty;
  if (Contains(environment.term, "foot") || Contains(environment.term, "mlterm") ||
      environment.termProgram == "WezTerm") {
    return Graphics::sixel;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Graphics> ParseGraphics(std::string_view name) {
  if (name == "kitty") return Graphics::kitty;
  if (name == "sixel") return Graphics::sixel;
  if (name == "blocks") return Graphics::blocks;
  return std::nullopt;
}

TerminalEnvironment TerminalEnvironment::FromProcess() {
  TerminalEnvironment environment{Variable("TERM"), Variable("COLORTERM"), Variable("TERM_PROGRAM"),
                                  Variable("KITTY_WINDOW_ID")};
  environment.insideTmux = !Variable("TMUX").empty();
  // The order matters: outside tmux the && keeps the command from being started.
  environment.tmuxPassthrough = environment.insideTmux && TmuxAllowsPassthrough();
  environment.colours = LookUpTerminfo(environment.term.c_str()).colours;
  return environment;
}

// The id 31 comes back in the graphics reply, where ParseQueryAnswers looks for it, so the two
// must change together. The attributes request must stay last, as QueryAnswered takes its reply
// for the end.
const std::string_view terminalQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";

namespace {

// The parameters of the first reply "ESC [ <prefix> <digits and ;> <final>", if any.
std::optional<std::string_view> ReplyParameters(std::string_view replies, std::string_view prefix, char final) {
  const std::string start = "\x1b[" + std::string(prefix);
  // A start with the wrong final byte is passed over: for prefix "?" and final 'c', "ESC[?1u
  // ESC[?62;4c" yields "62;4".
  for (size_t at = replies.find(start); at != std::string_view::npos; at = replies.find(start, at + 1)) {
    size_t end = at + start.size();
    while (end < replies.size() && (std::isdigit(static_cast<unsigned char>(replies[end])) || replies[end] == ';')) ++end;
    // The result points into replies and lives no longer than that buffer. A reply still lacking
    // its final byte does not count.
    if (end < replies.size() && replies[end] == final) return replies.substr(at + start.size(), end - at - start.size());
  }
  return std::nullopt;
}

}  // namespace

bool QueryAnswered(std::string_view replies) { return ReplyParameters(replies, "?", 'c').has_value(); }

QueryAnswers ParseQueryAnswers(std::string_view replies) {
  QueryAnswers answers;
  if (std::optional<std::string_view> attributes = ReplyParameters(replies, "?", 'c')) {
    answers.answered = true;
    // The first number is the terminal's class; sixel support is feature 4 after it.
    const std::string features = std::string(";").append(*attributes).append(";");
    // "62;4;22" becomes ";62;4;22;" and the search starts at the semicolon after 62, so ";4;" is
    // found. A class of 4 is not mistaken for the feature, nor is 14, thanks to the semicolons on
    // both sides.
    answers.sixel = features.find(";4;", features.find(';', 1)) != std::string::npos;
  }
  answers.kitty = replies.find("\x1b_Gi=31;OK") != std::string_view::npos;
  // Height comes before width: "ESC[6;16;8t" leaves "16;8", a cell 16 pixels high and 8 wide.
  if (std::optional<std::string_view> cell = ReplyParameters(replies, "6;", 't')) {
    const size_t separator = cell->find(';');
    if (separator != std::string_view::npos && separator > 0 && separator + 1 < cell->size()) {
      const auto number = [](std::string_view digits) {
        int value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole part must be a number of at most 1000. A third field, as in "16;8;1", leaves
        // "8;1" for the width, which yields 0.
        return error == std::errc() && end == digits.data() + digits.size() && value <= 1000 ? value : 0;
      };
      answers.cellHeightPx = number(cell->substr(0, separator));
      answers.cellWidthPx = number(cell->substr(separator + 1));
      // The size is known as a pair or not at all.
      if (answers.cellHeightPx == 0 || answers.cellWidthPx == 0) answers.cellHeightPx = answers.cellWidthPx = 0;
    }
  }
  return answers;
}

Capabilities ChooseCapabilities(std::optional<Graphics> chosen, const QueryAnswers& answers,
                                const TerminalEnvironment& environment) {
  Capabilities capabilities;
  capabilities.cellWidthPx = answers.cellWidthPx;
  capabilities.cellHeightPx = answers.cellHeightPx;
  capabilities.passthrough = environment.insideTmux;

  // An explicit choice wins even if the terminal did not report support for it.
  if (chosen) {
    capabilities.graphics = *chosen;
  } else if (environment.insideTmux) {
    // tmux answers the query itself; the terminal outside is known only by its
    // environment, and reachable only if tmux lets the escapes through.
    const std::optional<Graphics> outside = FromEnvironment(environment);
    capabilities.graphics = environment.tmuxPassthrough && outside ? *outside : Graphics::blocks;
  } else if (answers.kitty) {
    capabilities.graphics = Graphics::kitty;
  } else if (answers.sixel) {
    capabilities.graphics = Graphics::sixel;
  } else if (!answers.answered) {
    // Reached only without a device attributes reply. A terminal that answered but named neither
    // protocol keeps the default, blocks, whatever its environment suggests.
    capabilities.graphics = FromEnvironment(environment).value_or(Graphics::blocks);
  }

  // Terminals say they take 24-bit colour in COLORTERM, terminfo says how many others.
  const bool direct = environment.colorTerm == "truecolor" || environment.colorTerm == "24bit";
  // Depth does not depend on the graphics choice; a terminfo count below 256, such as 88, falls
  // back to 16 colours.
  capabilities.depth = direct                        ? ColourDepth::direct
                       : environment.colours >= 256 ? ColourDepth::indexed256
                                                    : ColourDepth::basic16;
  return capabilities;
}

}  // namespace frontend
