/*
 * Checks how a terminal's replies, its environment and its terminfo entry turn into a graphics
 * method and a colour depth. Raw replies pass through QueryAnswered, which tells whether they are
 * complete, and ParseQueryAnswers; ChooseCapabilities then weighs the user's choice, these answers
 * and the environment, in that order. The terminfo lookup and the parsing of graphics names are
 * tested on their own.
 */
#include "host/terminal/capabilities.h"
#include "host/terminal/terminfo.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(QueryAnswers, RepliesOfRealTerminals) {
  struct Case {
    const char* terminal;
    std::string replies;
    bool kitty, sixel;
    int cellWidth, cellHeight;
  };
  // The first device attribute is the terminal class and only a later 4 means sixel, so ?4;6c has
  // none. The cell size reply gives height before width: 6;20;9 is 9 wide and 20 high. An absurdly
  // large height leaves both sizes 0.
  const Case cases[] = {
      {"xterm in VT340 mode", "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c", false, true, 0, 0},
      {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", false, false, 0, 0},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;20;9t\x1b[?62;c", true, false, 9, 20},
      {"tmux", "\x1b[?1;2c", false, false, 0, 0},
      {"class 4 alone is no sixel", "\x1b[?4;6c", false, false, 0, 0},
      {"absurd cell size", "\x1b[6;99999999999;9t\x1b[?62c", false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    ASSERT_TRUE(QueryAnswered(c.replies));
    const QueryAnswers answers = ParseQueryAnswers(c.replies);
    EXPECT_TRUE(answers.answered);
    EXPECT_EQ(answers.kitty, c.kitty);
    EXPECT_EQ(answers.sixel, c.sixel);
    EXPECT_EQ(answers.cellWidthPx, c.cellWidth);
    EXPECT_EQ(answers.cellHeightPx, c.cellHeight);
  }
}

TEST(QueryAnswers, IncompleteRepliesWaitForTheDeviceAttributes) {
  EXPECT_FALSE(QueryAnswered(""));
  // The kitty reply is complete, but the device attributes still lack their final c.
  EXPECT_FALSE(QueryAnswered("\x1b_Gi=31;OK\x1b\\\x1b[?62;"));
  EXPECT_FALSE(ParseQueryAnswers("").answered);
}

TEST(ChooseCapabilities, ChoiceThenAnswersThenEnvironment) {
  TerminalEnvironment kittyEnvironment{"xterm-kitty", "", "", "1"};
  TerminalEnvironment plain{"xterm-256color", "truecolor", "", ""};
  TerminalEnvironment tmux{"tmux-256color", "truecolor", "", "1"};
  tmux.insideTmux = true;
  TerminalEnvironment tmuxPassthrough = tmux;
  tmuxPassthrough.tmuxPassthrough = true;
  QueryAnswers sixel{true, false, true, 10, 20};
  // Silence is not the same as an answer without graphics: silent lets the environment decide,
  // while none overrides it and gives blocks even in kitty.
  QueryAnswers silent;
  QueryAnswers none{true, false, false, 0, 0};

  struct Case {
    const char* name;
    std::optional<Graphics> chosen;
    QueryAnswers answers;
    TerminalEnvironment environment;
    Graphics expected;
    bool passthrough;
  };
  // Both tmux cases expect passthrough, whichever graphics are chosen. There the environment's
  // fourth string points to kitty, since the terminal name is tmux's own.
  const Case cases[] = {
      {"the user's choice wins", Graphics::blocks, sixel, plain, Graphics::blocks, false},
      {"sixel from the answers", std::nullopt, sixel, plain, Graphics::sixel, false},
      {"answers say nothing", std::nullopt, none, kittyEnvironment, Graphics::blocks, false},
      {"no answer: the environment", std::nullopt, silent, kittyEnvironment, Graphics::kitty, false},
      {"no answer, unknown terminal", std::nullopt, silent, plain, Graphics::blocks, false},
      {"tmux without passthrough", std::nullopt, silent, tmux, Graphics::blocks, true},
      {"tmux with passthrough in kitty", std::nullopt, silent, tmuxPassthrough, Graphics::kitty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Capabilities capabilities = ChooseCapabilities(c.chosen, c.answers, c.environment);
    EXPECT_EQ(capabilities.graphics, c.expected);
    EXPECT_EQ(capabilities.passthrough, c.passthrough);
  }
}

TEST(ChooseCapabilities, ColourDepthFromColortermThenTerminfo) {
  const auto depth = [](const char* colorTerm, int colours) {
    TerminalEnvironment environment{"xterm-256color", colorTerm, "", ""};
    environment.colours = colours;
    return ChooseCapabilities(std::nullopt, {}, environment).depth;
  };
  // A colorTerm of truecolor or 24bit wins over the colour count, here 8. The value yes has no
  // such effect, and a count of 88, below 256, falls back to 16 colours.
  EXPECT_EQ(depth("truecolor", 8), ColourDepth::direct);
  EXPECT_EQ(depth("24bit", 256), ColourDepth::direct);
  EXPECT_EQ(depth("", 256), ColourDepth::indexed256);
  EXPECT_EQ(depth("yes", 88), ColourDepth::basic16);
  EXPECT_EQ(depth("", 0), ColourDepth::basic16);
}

TEST(Terminfo, CursorAddressingAndColours) {
  const TerminfoEntry xterm = LookUpTerminfo("xterm-256color");
  EXPECT_TRUE(xterm.found);
  EXPECT_TRUE(xterm.addressesCursor);
  EXPECT_EQ(xterm.colours, 256);
  EXPECT_EQ(LookUpTerminfo("linux").colours, 8);
  // An entry can exist and still lack cursor addressing, so found alone is not enough.
  const TerminfoEntry dumb = LookUpTerminfo("dumb");
  EXPECT_TRUE(dumb.found);
  EXPECT_FALSE(dumb.addressesCursor);
  EXPECT_FALSE(LookUpTerminfo("no-such-terminal").found);
  EXPECT_FALSE(LookUpTerminfo("").found);
  EXPECT_FALSE(LookUpTerminfo(nullptr).found);
}

TEST(ParseGraphics, TheThreeNames) {
  EXPECT_EQ(ParseGraphics("kitty"), Graphics::kitty);
  EXPECT_EQ(ParseGraphics("sixel"), Graphics::sixel);
  EXPECT_EQ(ParseGraphics("blocks"), Graphics::blocks);
  // Names are case-sensitive, and an unknown one gives no value rather than blocks.
  EXPECT_EQ(ParseGraphics("Kitty"), std::nullopt);
  EXPECT_EQ(ParseGraphics(""), std::nullopt);
}

}  // namespace
}  // namespace frontend
