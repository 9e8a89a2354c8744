// A key script: the keys a run will type, written as text.
//
// Printable ASCII characters stand for themselves; named keys are written in braces:
// {Enter} {Esc} {Tab} {S-Tab} {Bksp} {Del} {Ins} {Home} {End} {PgUp} {PgDn} {Up} {Down}
// {Left} {Right} {F1} ... {F10} {Break}; "{{" is a literal "{". A key is pressed when the
// program next blocks to read a key; "{now}" in front of a key presses it at the program's
// next key test or read instead, without waiting for it to block. Names are not case
// sensitive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"

namespace host {

struct ScriptKey {
  enum class Kind { key, ctrlBreak };
  Kind kind = Kind::key;
  pc::Key key;
  bool now = false;  // pressed at once, not when the program blocks
  bool operator==(const ScriptKey& other) const {
    return kind == other.kind && key.ascii == other.key.ascii && key.scan == other.key.scan && now == other.now;
  }
};

class KeyScript {
 public:
  KeyScript() = default;
  // nullopt and a message naming the fault for a script that cannot be read.
  static std::optional<KeyScript> Parse(std::string_view text, std::string& error);

  const std::vector<ScriptKey>& Keys() const { return keys_; }
  // The next key still to be pressed, if any.
  const ScriptKey* Next() const { return next_ < keys_.size() ? &keys_[next_] : nullptr; }
  void Advance() { ++next_; }

 private:
  std::vector<ScriptKey> keys_;
  size_t next_ = 0;
};

}  // namespace host
