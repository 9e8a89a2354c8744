/*
 * Checks how browser key presses become DOS key events. Each row pairs a press with the event it
 * must give, or with nullopt where the program must see nothing. The first table covers named keys
 * and modifiers, the second characters that were typed.
 */
#include "host/web/dom_keys.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

// An ASCII code of 0 marks an extended key, which the scan code alone identifies.
KeyEvent Key(uint8_t ascii, uint8_t scanCode) { return KeyEvent{KeyEvent::Kind::key, DosKey{ascii, scanCode}}; }
const KeyEvent ctrlBreak{KeyEvent::Kind::ctrlBreak, {}};

struct Press {
  const char* name;
  DomKey press;
  std::optional<KeyEvent> expected;
};

// The same DOS keys as the window display gives for the same keys.
TEST(KeyFromDom, NamedKeysAndControlCombinations) {
  // The flags after the character are shift, control and alt. Modifiers change the scan code of
  // function keys: F2 is 60 plain but 85 with shift. In the row with "q" and "KeyA" the physical
  // position wins over the letter, so control gives 1, the code of ctrl-A.
  const Press cases[] = {
      {"F1", {"F1", "F1"}, Key(0, 59)},
      {"F10", {"F10", "F10"}, Key(0, 68)},
      {"shift-F2", {"F2", "F2", 0, true}, Key(0, 85)},
      {"alt-F3", {"F3", "F3", 0, false, false, true}, Key(0, 0x6A)},
      {"F12", {"F12", "F12"}, Key(0, 0x86)},
      {"F13 is no PC key", {"F13", "F13"}, std::nullopt},
      {"up", {"ArrowUp", "ArrowUp"}, Key(0, 72)},
      {"keypad up (Num Lock off)", {"ArrowUp", "Numpad8"}, Key(0, 72)},
      {"page down", {"PageDown", "PageDown"}, Key(0, 81)},
      {"home", {"Home", "Home"}, Key(0, 71)},
      {"insert", {"Insert", "Insert"}, Key(0, 82)},
      {"delete", {"Delete", "Delete"}, Key(0, 83)},
      {"enter", {"Enter", "Enter"}, Key(13, 0x1C)},
      {"keypad enter", {"Enter", "NumpadEnter"}, Key(13, 0x1C)},
      {"escape", {"Escape", "Escape"}, Key(27, 1)},
      {"backspace", {"Backspace", "Backspace"}, Key(8, 0x0E)},
      {"tab", {"Tab", "Tab"}, Key(9, 0x0F)},
      {"shift-tab", {"Tab", "Tab", 0, true}, Key(0, 15)},
      {"ctrl-C is Ctrl-Break", {"c", "KeyC", 'c', false, true}, ctrlBreak},
      {"pause is Ctrl-Break", {"Pause", "Pause"}, ctrlBreak},
      {"ctrl-pause is Ctrl-Break", {"Cancel", "Pause", 0, false, true}, ctrlBreak},
      {"ctrl-A by position", {"q", "KeyA", 'q', false, true}, Key(1, 0x1E)},
      {"alt with a letter types nothing", {"a", "KeyA", 'a', false, false, true}, std::nullopt},
      {"shift alone", {"Shift", "ShiftLeft"}, std::nullopt},
  };
  for (const Press& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyFromDom(c.press), c.expected);
  }
}

TEST(KeyFromDom, TypedCharacters) {
  // The character decides the ASCII code. For é that is 0x82 in code page 437, with scan code 0
  // although KeyE was pressed; a character outside the code page gives no event.
  const Press cases[] = {
      {"letter", {"a", "KeyA", 'a'}, Key('a', 0x1E)},
      {"shifted letter", {"Z", "KeyZ", 'Z', true}, Key('Z', 0x2C)},
      {"space", {" ", "Space", ' '}, Key(' ', 0x39)},
      {"keypad digit (Num Lock on)", {"7", "Numpad7", '7'}, Key('7', 0x08)},
      {"e acute is in code page 437", {"\xc3\xa9", "KeyE", U'\u00e9'}, Key(0x82, 0)},
      {"the euro sign is not", {"\xe2\x82\xac", "KeyE", U'\u20ac'}, std::nullopt},
      {"a dead key types nothing", {"Dead", "BracketLeft"}, std::nullopt},
  };
  for (const Press& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyFromDom(c.press), c.expected);
  }
}

}  // namespace
}  // namespace frontend
