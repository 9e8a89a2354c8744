/*
 * Turns one browser key press into at most one keyboard event by trying cases in a fixed order:
 * break, function keys, cursor keys, named control keys, Tab, Ctrl with a letter, and last the
 * typed character. The first match wins, so moving a case can change what a combination means.
 * Nothing is kept between calls.
 */
#include "host/web/dom_keys.h"

#include <array>
#include <utility>

#include "host/terminal/cp437.h"

namespace frontend {

namespace {

// Dereferences without a check, so the optional must hold a key.
KeyEvent Key(std::optional<DosKey> key) { return KeyEvent{KeyEvent::Kind::key, *key}; }

constexpr std::array<std::pair<std::string_view, uint8_t>, 10> cursorKeys{{
    {"ArrowUp", scan::up}, {"ArrowDown", scan::down}, {"ArrowLeft", scan::left}, {"ArrowRight", scan::right},
    {"Home", scan::home}, {"End", scan::end}, {"PageUp", scan::pageUp}, {"PageDown", scan::pageDown},
    {"Insert", scan::insert}, {"Delete", scan::del},
}};

constexpr std::array<std::pair<std::string_view, uint8_t>, 3> asciiKeys{{
    {"Enter", 13}, {"Escape", 27}, {"Backspace", 8},
}};

// "F1" .. "F12" as 1 .. 12, else 0.
int FunctionNumber(std::string_view key) {
  // The letter "F" itself has length 1 and stops here, so it is later typed as a character. At
  // most two digits follow, so the sum cannot overflow.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int number = 0;
  for (char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

}  // namespace

std::optional<KeyEvent> KeyFromDom(const DomKey& press) {
  // Ctrl-Break: the Pause key (Ctrl-Pause reports "Cancel"), or Ctrl-C.
  if (press.key == "Pause" || press.key == "Cancel" || (press.ctrl && press.code == "KeyC")) {
    return KeyEvent{KeyEvent::Kind::ctrlBreak, {}};
  }
  if (const int number = FunctionNumber(press.key)) return Key(FunctionKey(number, press.shift, press.ctrl, press.alt));
  for (auto [name, scanCode] : cursorKeys)
    if (press.key == name) return Key(ExtendedKey(scanCode));
  for (auto [name, ascii] : asciiKeys)
    if (press.key == name) return Key(AsciiKey(ascii));
  if (press.key == "Tab") return press.shift ? Key(ExtendedKey(scan::tab)) : Key(AsciiKey(9));
  // Ctrl with a letter types a control code, whatever the layout.
  if (press.ctrl && !press.alt && press.code.size() == 4 && press.code.starts_with("Key") && press.code[3] >= 'A' &&
      press.code[3] <= 'Z') {
    // "KeyA" gives 1 and "KeyZ" gives 26. "KeyC" does not get this far, since it was taken as a
    // break above.
    return Key(AsciiKey(static_cast<uint8_t>(press.code[3] - 'A' + 1)));
  }
  if (press.ctrl || press.alt || press.character == 0) return std::nullopt;
  if (press.character < 0x80) {
    if (std::optional<DosKey> key = AsciiKey(static_cast<uint8_t>(press.character))) return Key(key);
    return std::nullopt;
  }
  // Characters outside ASCII carry scan code 0.
  if (std::optional<uint8_t> code = UnicodeToCp437(press.character)) return Key(DosKey{*code, 0});
  return std::nullopt;
}

}  // namespace frontend
