// The page's keyboard events as DOS keys, the same keys the window display gives. Named
// keys come from the event's key name (so the keypad follows Num Lock as the browser
// reports it), Ctrl with a letter from the key's position, printable characters from the
// character the key types.
#pragma once

#include <optional>
#include <string_view>

#include "host/terminal/dos_key.h"

namespace frontend {

struct DomKey {
  std::string_view key;     // KeyboardEvent.key: "Enter", "ArrowUp", "F1", "a", ...
  std::string_view code;    // KeyboardEvent.code: "KeyC", ...
  char32_t character = 0;   // the one character the key types, 0 for a named key
  bool shift = false, ctrl = false, alt = false;
};

// The DOS key for a key press; nullopt for keys that mean nothing to the PC.
std::optional<KeyEvent> KeyFromDom(const DomKey& press);

}  // namespace frontend
