/*
 * Reads a key script in one pass from left to right, each turn of the loop taking one item: a
 * doubled brace, a name in braces or a single printable character. Names are looked up in
 * namedKeys, and characters get their scan code from the front-end's table. {now} adds no key of
 * its own but sets a flag that the next key takes over. The first fault ends the parse with a
 * message and no script.
 */
#include "host/key_script.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "host/terminal/dos_key.h"

namespace host {
namespace {

struct NamedKey {
  std::string_view name;
  ScriptKey::Kind kind;
  uint8_t ascii, scan;
};

// DOS key codes: ASCII and BIOS scan code; extended keys have ASCII 0.
constexpr std::array namedKeys{
    NamedKey{"Enter", ScriptKey::Kind::key, 13, 28},  NamedKey{"Esc", ScriptKey::Kind::key, 27, 1},
    NamedKey{"Tab", ScriptKey::Kind::key, 9, 15},     NamedKey{"S-Tab", ScriptKey::Kind::key, 0, 15},
    NamedKey{"Bksp", ScriptKey::Kind::key, 8, 14},    NamedKey{"Del", ScriptKey::Kind::key, 0, 83},
    NamedKey{"Ins", ScriptKey::Kind::key, 0, 82},     NamedKey{"Home", ScriptKey::Kind::key, 0, 71},
    NamedKey{"End", ScriptKey::Kind::key, 0, 79},     NamedKey{"PgUp", ScriptKey::Kind::key, 0, 73},
    NamedKey{"PgDn", ScriptKey::Kind::key, 0, 81},    NamedKey{"Up", ScriptKey::Kind::key, 0, 72},
    NamedKey{"Down", ScriptKey::Kind::key, 0, 80},    NamedKey{"Left", ScriptKey::Kind::key, 0, 75},
    NamedKey{"Right", ScriptKey::Kind::key, 0, 77},   NamedKey{"F1", ScriptKey::Kind::key, 0, 59},
    NamedKey{"F2", ScriptKey::Kind::key, 0, 60},      NamedKey{"F3", ScriptKey::Kind::key, 0, 61},
    NamedKey{"F4", ScriptKey::Kind::key, 0, 62},      NamedKey{"F5", ScriptKey::Kind::key, 0, 63},
    NamedKey{"F6", ScriptKey::Kind::key, 0, 64},      NamedKey{"F7", ScriptKey::Kind::key, 0, 65},
    NamedKey{"F8", ScriptKey::Kind::key, 0, 66},      NamedKey{"F9", ScriptKey::Kind::key, 0, 67},
    NamedKey{"F10", ScriptKey::Kind::key, 0, 68},     NamedKey{"Break", ScriptKey::Kind::ctrlBreak, 0, 0},
};

bool SameName(std::string_view a, std::string_view b) {
  // Equal lengths are needed first, since the loop indexes b by a's size; they also keep "F1" from
  // matching "F10".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::optional<KeyScript> KeyScript::Parse(std::string_view text, std::string& error) {
  KeyScript script;
  bool now = false;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    ScriptKey key;
    // Tested before named keys, or the second brace would be read as part of a name. "{{Esc}"
    // therefore types the five characters {Esc}.
    if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      key.key = {'{', 0};
      i += 2;
    } else if (c == '{') {
      size_t close = text.find('}', i);
      if (close == std::string_view::npos) {
        error = "unterminated key name at position " + std::to_string(i + 1);
        return std::nullopt;
      }
      std::string_view name = text.substr(i + 1, close - i - 1);
      i = close + 1;
      if (SameName(name, "now")) {
        if (now) {
          error = "{now} twice in a row";
          return std::nullopt;
        }
        // The flag outlives this turn because continue skips the lines below that hand it to a key
        // and clear it.
        now = true;
        continue;
      }
      const NamedKey* named = nullptr;
      for (const NamedKey& candidate : namedKeys)
        if (SameName(name, candidate.name)) named = &candidate;
      if (named == nullptr) {
        error = "unknown key name {" + std::string(name) + "}";
        return std::nullopt;
      }
      key.kind = named->kind;
      key.key = {named->ascii, named->scan};
    } else if (c >= 0x20 && c <= 0x7E) {
      // The scan code of the US key that types it, as the BIOS would report it.
      std::optional<frontend::DosKey> typed = frontend::AsciiKey(c);
      key.key = {c, typed ? typed->scan : uint8_t{0}};
      ++i;
    } else {
      // Control characters and bytes above 0x7E end up here. The number is the byte's value and
      // the position counts bytes from 1, so a tab at the very start is "character 9 at position
      // 1".
      error = "character " + std::to_string(c) + " at position " + std::to_string(i + 1) +
              " is not printable ASCII; write named keys in braces";
      return std::nullopt;
    }
    key.now = now;
    // The mark holds for one key: in "{now}ab" only a is pressed at once, and b waits for the
    // program to block.
    now = false;
    script.keys_.push_back(key);
  }
  if (now) {
    error = "{now} at the end names no key";
    return std::nullopt;
  }
  return script;
}

}  // namespace host
