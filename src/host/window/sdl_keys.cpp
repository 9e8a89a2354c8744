/*
 * Splits keyboard input over two paths that together cover the keys. KeyFromPress looks at a key's
 * position and the modifiers and answers for keys that type no text, while KeysFromText decodes
 * UTF-8 into one event per character it can map. A press of a plain letter yields nothing on the
 * first path, because its text arrives on the second. Neither path keeps state between calls.
 */
#include "host/window/sdl_keys.h"

#include <cstring>

#include "host/terminal/cp437.h"

namespace frontend {

namespace {

// The optional must hold a key; it is dereferenced unchecked.
KeyEvent Key(std::optional<DosKey> key) { return KeyEvent{KeyEvent::Kind::key, *key}; }
KeyEvent Extended(uint8_t scanCode) { return Key(ExtendedKey(scanCode)); }

// The cursor keys, by themselves or on the keypad with Num Lock off.
std::optional<uint8_t> CursorKey(SDL_Scancode scancode, bool numLock) {
  // These dedicated keys are matched before Num Lock is looked at, so it affects the keypad alone.
  switch (scancode) {
    case SDL_SCANCODE_UP: return scan::up;
    case SDL_SCANCODE_DOWN: return scan::down;
    case SDL_SCANCODE_LEFT: return scan::left;
    case SDL_SCANCODE_RIGHT: return scan::right;
    case SDL_SCANCODE_HOME: return scan::home;
    case SDL_SCANCODE_END: return scan::end;
    case SDL_SCANCODE_PAGEUP: return scan::pageUp;
    case SDL_SCANCODE_PAGEDOWN: return scan::pageDown;
    case SDL_SCANCODE_INSERT: return scan::insert;
    case SDL_SCANCODE_DELETE: return scan::del;
    default: break;
  }
  if (numLock) return std::nullopt;  // the keypad types digits, which come as text
  switch (scancode) {
    case SDL_SCANCODE_KP_8: return scan::up;
    case SDL_SCANCODE_KP_2: return scan::down;
    case SDL_SCANCODE_KP_4: return scan::left;
    case SDL_SCANCODE_KP_6: return scan::right;
    case SDL_SCANCODE_KP_7: return scan::home;
    case SDL_SCANCODE_KP_1: return scan::end;
    case SDL_SCANCODE_KP_9: return scan::pageUp;
    case SDL_SCANCODE_KP_3: return scan::pageDown;
    case SDL_SCANCODE_KP_0: return scan::insert;
    case SDL_SCANCODE_KP_PERIOD: return scan::del;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<KeyEvent> KeyFromPress(SDL_Scancode scancode, uint16_t modifiers) {
  const bool shift = modifiers & KMOD_SHIFT, ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_ALT;
  // Must come before the letter case below, which would turn Ctrl-C into control code 3 instead of
  // a break.
  if (ctrl && (scancode == SDL_SCANCODE_C || scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK)) {
    return KeyEvent{KeyEvent::Kind::ctrlBreak, {}};
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // Relies on SDL numbering F1 to F12 consecutively: F1 gives 1, F12 gives 12.
    return Key(FunctionKey(scancode - SDL_SCANCODE_F1 + 1, shift, ctrl, alt));
  }
  if (std::optional<uint8_t> cursor = CursorKey(scancode, modifiers & KMOD_NUM)) return Extended(*cursor);
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key(AsciiKey(13));
    case SDL_SCANCODE_ESCAPE: return Key(AsciiKey(27));
    case SDL_SCANCODE_BACKSPACE: return Key(AsciiKey(8));
    case SDL_SCANCODE_TAB: return shift ? Extended(scan::tab) : Key(AsciiKey(9));
    default: break;
  }
  // Ctrl with a letter types a control code and no text.
  if (ctrl && !alt && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    // SDL numbers the letters consecutively too, so A gives 1 and Z gives 26.
    return Key(AsciiKey(static_cast<uint8_t>(scancode - SDL_SCANCODE_A + 1)));
  }
  return std::nullopt;
}

std::vector<KeyEvent> KeysFromText(const char* utf8) {
  std::vector<KeyEvent> keys;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  const size_t size = std::strlen(utf8);
  for (size_t i = 0; i < size;) {
    const unsigned char lead = bytes[i];
    // The top bits of the lead byte tell the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // The length test also keeps the loop below from reading past the end of a truncated sequence.
    // Keys decoded before the bad byte are still returned.
    if (length == 0 || i + static_cast<size_t>(length) > size) break;  // not UTF-8
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For the
    // bytes C3 A9, C3 & 1F is 3, and shifting in the low six bits of A9 gives E9.
    char32_t character = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) character = (character << 6) | (bytes[i + static_cast<size_t>(k)] & 0x3Fu);
    i += static_cast<size_t>(length);
    if (character < 0x80) {
      if (std::optional<DosKey> key = AsciiKey(static_cast<uint8_t>(character))) keys.push_back(Key(key));
    } else if (std::optional<uint8_t> code = UnicodeToCp437(character)) {
      keys.push_back(Key(DosKey{*code, 0}));
    }
  }
  return keys;
}

}  // namespace frontend
