/*
 * Finds the DOS scan code for an ASCII character or a function key. AsciiKey tries special keys,
 * then control codes, then the layout table, while FunctionKey computes codes from a base per
 * modifier.
 */
#include "host/terminal/dos_key.h"

#include <cstring>

namespace frontend {

namespace {

// Scan codes of the US layout: the unshifted and shifted characters of each key.
struct KeyRow {
  // The scan code of the first character; each later position in the strings adds one, so plain
  // and shifted must line up.
  uint8_t firstScan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow keyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

}  // namespace

std::optional<DosKey> AsciiKey(uint8_t ascii) {
  // Must come before the control range, which would otherwise claim 8, 9 and 13 as letters.
  switch (ascii) {
    case 8: return DosKey{8, scan::backspace};
    case 9: return DosKey{9, scan::tab};
    case 13: return DosKey{13, scan::enter};
    case 27: return DosKey{27, scan::escape};
    case ' ': return DosKey{' ', scan::space};
    case 127: return DosKey{127, scan::backspace};  // Ctrl-Backspace
    default: break;
  }
  if (ascii >= 1 && ascii <= 26) {  // Ctrl-A .. Ctrl-Z share the letter's key
    const char letter = static_cast<char>('a' + ascii - 1);
    // Each lower-case letter is in keyRows, so the result can be dereferenced. Code 3 looks up 'c'
    // and gets 0x2B + 3 = 0x2E.
    return DosKey{ascii, AsciiKey(static_cast<uint8_t>(letter))->scan};
  }
  // Also keeps 0 from strchr, which would match the string's terminator.
  if (ascii < 32 || ascii > 126) return std::nullopt;
  for (const KeyRow& row : keyRows) {
    for (const char* table : {row.plain, row.shifted}) {
      if (const char* found = std::strchr(table, ascii)) {
        return DosKey{ascii, static_cast<uint8_t>(row.firstScan + (found - table))};
      }
    }
  }
  return std::nullopt;
}

std::optional<DosKey> FunctionKey(int number, bool shift, bool ctrl, bool alt) {
  if (number < 1 || number > 12) return std::nullopt;
  if (number >= 11) {  // the enhanced keyboard's F11 and F12 come after the others
    // Alt outranks Ctrl, and Ctrl outranks Shift. Ctrl-F12 gives 0x89 + 1 = 0x8A.
    const int base = alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : scan::f11;
    return ExtendedKey(static_cast<uint8_t>(base + number - 11));
  }
  const int base = alt ? scan::altF1 : ctrl ? scan::ctrlF1 : shift ? scan::shiftF1 : scan::f1;
  return ExtendedKey(static_cast<uint8_t>(base + number - 1));
}

}  // namespace frontend
