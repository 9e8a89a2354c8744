// A key as the PC BIOS keyboard buffer holds it: the ASCII code and the scan code.
// Extended keys (arrows, function keys) have ASCII 0; Getch then returns 0 and the scan code.
#pragma once

#include <cstdint>
#include <optional>

namespace frontend {

struct DosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  bool operator==(const DosKey&) const = default;
};

// What one decoded keystroke means to the emulated PC.
struct KeyEvent {
  enum class Kind { key, ctrlBreak, suspend };  // suspend: Ctrl-Z in a terminal
  Kind kind = Kind::key;
  DosKey key;
  bool operator==(const KeyEvent&) const = default;
};

namespace scan {
constexpr uint8_t escape = 0x01, backspace = 0x0E, tab = 0x0F, enter = 0x1C, space = 0x39;
constexpr uint8_t f1 = 0x3B, f11 = 0x85;
constexpr uint8_t shiftF1 = 0x54, ctrlF1 = 0x5E, altF1 = 0x68;
constexpr uint8_t home = 0x47, up = 0x48, pageUp = 0x49, left = 0x4B, right = 0x4D;
constexpr uint8_t end = 0x4F, down = 0x50, pageDown = 0x51, insert = 0x52, del = 0x53;
}  // namespace scan

inline DosKey ExtendedKey(uint8_t scanCode) { return DosKey{0, scanCode}; }

// The key of a US keyboard that types this ASCII character (with or without Shift or
// Ctrl), as the BIOS reports it; nullopt for codes no key types.
std::optional<DosKey> AsciiKey(uint8_t ascii);

// Function key n (1..12) with the modifiers the BIOS distinguishes.
std::optional<DosKey> FunctionKey(int number, bool shift, bool ctrl, bool alt);

}  // namespace frontend
