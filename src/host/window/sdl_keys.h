// Window keyboard events as DOS keys. Control and extended keys come from key presses
// (by position, whatever the layout); printable characters only from text input, so that
// no key is delivered twice.
#pragma once

#include <SDL_keyboard.h>

#include <optional>
#include <vector>

#include "host/terminal/dos_key.h"

namespace frontend {

// The DOS key for a key press, if it is one that does not type text.
std::optional<KeyEvent> KeyFromPress(SDL_Scancode scancode, uint16_t modifiers);

// The keys typed by a text input event (UTF-8); characters DOS cannot type are dropped.
std::vector<KeyEvent> KeysFromText(const char* utf8);

}  // namespace frontend
