/*
 * Checks how SDL input becomes DOS keys, which happens along two paths. KeyFromPress turns a
 * scancode and its modifiers into a key event, or into nothing when the press is to arrive as
 * text. KeysFromText turns that UTF-8 text into one event per character it can represent.
 */
#include "host/window/sdl_keys.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

KeyEvent Key(uint8_t ascii, uint8_t scanCode) { return KeyEvent{KeyEvent::Kind::key, DosKey{ascii, scanCode}}; }

TEST(KeyFromPress, ControlAndExtendedKeys) {
  struct Case {
    const char* name;
    SDL_Scancode scancode;
    uint16_t modifiers;
    // Empty for presses that must give no event here, since the same key would otherwise arrive
    // twice, once more as text.
    std::optional<KeyEvent> expected;
  };
  // Extended keys have the ASCII code 0 and are told apart by scan code. Tab and shift-Tab share
  // scan code 15 (0x0F), so only the ASCII code, 9 or 0, separates them.
  const Case cases[] = {
      {"F1", SDL_SCANCODE_F1, 0, Key(0, 59)},
      {"F10", SDL_SCANCODE_F10, 0, Key(0, 68)},
      {"shift-F2", SDL_SCANCODE_F2, KMOD_LSHIFT, Key(0, 85)},
      {"F12", SDL_SCANCODE_F12, 0, Key(0, 0x86)},
      {"up", SDL_SCANCODE_UP, 0, Key(0, 72)},
      {"page down", SDL_SCANCODE_PAGEDOWN, 0, Key(0, 81)},
      {"delete", SDL_SCANCODE_DELETE, 0, Key(0, 83)},
      {"keypad 7 without num lock", SDL_SCANCODE_KP_7, 0, Key(0, 71)},
      {"keypad 7 with num lock types text", SDL_SCANCODE_KP_7, KMOD_NUM, std::nullopt},
      {"enter", SDL_SCANCODE_RETURN, 0, Key(13, 0x1C)},
      {"keypad enter", SDL_SCANCODE_KP_ENTER, 0, Key(13, 0x1C)},
      {"escape", SDL_SCANCODE_ESCAPE, 0, Key(27, 1)},
      {"backspace", SDL_SCANCODE_BACKSPACE, 0, Key(8, 0x0E)},
      {"tab", SDL_SCANCODE_TAB, 0, Key(9, 0x0F)},
      {"shift-tab", SDL_SCANCODE_TAB, KMOD_RSHIFT, Key(0, 15)},
      {"ctrl-C is Ctrl-Break", SDL_SCANCODE_C, KMOD_LCTRL, KeyEvent{KeyEvent::Kind::ctrlBreak, {}}},
      {"ctrl-Pause is Ctrl-Break", SDL_SCANCODE_PAUSE, KMOD_RCTRL, KeyEvent{KeyEvent::Kind::ctrlBreak, {}}},
      {"ctrl-A", SDL_SCANCODE_A, KMOD_LCTRL, Key(1, 0x1E)},
      {"a letter comes as text", SDL_SCANCODE_A, 0, std::nullopt},
      {"space comes as text", SDL_SCANCODE_SPACE, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyFromPress(c.scancode, c.modifiers), c.expected);
  }
}

TEST(KeysFromText, AsciiAndCodePage437) {
  EXPECT_EQ(KeysFromText("a Z"), (std::vector<KeyEvent>{Key('a', 0x1E), Key(' ', 0x39), Key('Z', 0x2C)}));
  // Characters beyond ASCII carry their code page 437 byte and the scan code 0.
  EXPECT_EQ(KeysFromText("\xc3\xa9\xc2\xa3"), (std::vector<KeyEvent>{Key(0x82, 0), Key(0x9C, 0)}));  // é £
  EXPECT_EQ(KeysFromText("\xe2\x82\xac"), std::vector<KeyEvent>{});  // € is not in code page 437
  EXPECT_EQ(KeysFromText("x\xff"), std::vector<KeyEvent>{Key('x', 0x2D)});  // not UTF-8 after x
}

}  // namespace
}  // namespace frontend
