#include "host/terminal/key_decoder.h"

#include <termkey.h>

#include <stdexcept>

#include "host/terminal/cp437.h"

namespace frontend {

namespace {

std::optional<KeyEvent> Plain(std::optional<DosKey> key) {
  if (!key) return std::nullopt;
  return KeyEvent{KeyEvent::Kind::key, *key};
}

std::optional<KeyEvent> FromSymbol(TermKeySym symbol, bool shift) {
  switch (symbol) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return Plain(AsciiKey(8));
    case TERMKEY_SYM_TAB: return Plain(shift ? ExtendedKey(scan::tab) : AsciiKey(9));
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return Plain(AsciiKey(13));
    case TERMKEY_SYM_ESCAPE: return Plain(AsciiKey(27));
    case TERMKEY_SYM_SPACE: return Plain(AsciiKey(' '));
    case TERMKEY_SYM_UP: return Plain(ExtendedKey(scan::up));
    case TERMKEY_SYM_DOWN: return Plain(ExtendedKey(scan::down));
    case TERMKEY_SYM_LEFT: return Plain(ExtendedKey(scan::left));
    case TERMKEY_SYM_RIGHT: return Plain(ExtendedKey(scan::right));
    // Find and Select are what the Linux console and tmux send for Home and End.
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return Plain(ExtendedKey(scan::home));
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return Plain(ExtendedKey(scan::end));
    case TERMKEY_SYM_PAGEUP: return Plain(ExtendedKey(scan::pageUp));
    case TERMKEY_SYM_PAGEDOWN: return Plain(ExtendedKey(scan::pageDown));
    case TERMKEY_SYM_INSERT: return Plain(ExtendedKey(scan::insert));
    case TERMKEY_SYM_DELETE: return Plain(ExtendedKey(scan::del));
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> FromCodepoint(long codepoint, bool ctrl) {
  if (ctrl) {
    if (codepoint == 'c' || codepoint == 'C') return KeyEvent{KeyEvent::Kind::ctrlBreak, {}};
    if (codepoint >= 'a' && codepoint <= 'z') return Plain(AsciiKey(static_cast<uint8_t>(codepoint - 'a' + 1)));
    if (codepoint >= 'A' && codepoint <= 'Z') return Plain(AsciiKey(static_cast<uint8_t>(codepoint - 'A' + 1)));
    return std::nullopt;
  }
  if (codepoint >= 0 && codepoint < 128) return Plain(AsciiKey(static_cast<uint8_t>(codepoint)));
  // Characters beyond ASCII arrive as their code page 437 code, as a DOS keyboard driver
  // for the local language would give them.
  if (std::optional<uint8_t> code = UnicodeToCp437(static_cast<char32_t>(codepoint))) {
    return Plain(DosKey{*code, 0});
  }
  return std::nullopt;
}

std::optional<KeyEvent> Translate(const TermKeyKey& key) {
  const bool shift = key.modifiers & TERMKEY_KEYMOD_SHIFT;
  const bool ctrl = key.modifiers & TERMKEY_KEYMOD_CTRL;
  const bool alt = key.modifiers & TERMKEY_KEYMOD_ALT;
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return alt ? std::nullopt : FromCodepoint(key.code.codepoint, ctrl);
    case TERMKEY_TYPE_KEYSYM: return FromSymbol(key.code.sym, shift);
    case TERMKEY_TYPE_FUNCTION:
      // Terminals without modifier reports send Shift-F1..F10 as F13..F22.
      if (key.code.number >= 13 && key.code.number <= 22) {
        return Plain(FunctionKey(key.code.number - 12, true, ctrl, alt));
      }
      return Plain(FunctionKey(key.code.number, shift, ctrl, alt));
    default: return std::nullopt;  // mouse reports, terminal replies
  }
}

// Takes keystrokes until one that DOS has a code for; keys it has none for are skipped.
KeyDecoder::Status Decode(TermKey* termKey, TermKeyResult (*get)(TermKey*, TermKeyKey*), KeyEvent& event) {
  while (true) {
    TermKeyKey key;
    const TermKeyResult result = get(termKey, &key);
    if (result == TERMKEY_RES_AGAIN) return KeyDecoder::Status::incomplete;
    if (result != TERMKEY_RES_KEY) return KeyDecoder::Status::none;
    if (std::optional<KeyEvent> translated = Translate(key)) {
      event = *translated;
      return KeyDecoder::Status::key;
    }
  }
}

}  // namespace

KeyDecoder::KeyDecoder(const char* terminalName)
    : termKey_(termkey_new_abstract(terminalName ? terminalName : "xterm",
                                    TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_SPACESYMBOL | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_CONVERTKP |
                                        TERMKEY_FLAG_NOTERMIOS)) {
  if (!termKey_) throw std::runtime_error("cannot start the terminal key decoder");
  termkey_set_waittime(termKey_, escapeWaitMs);
}

KeyDecoder::~KeyDecoder() { termkey_destroy(termKey_); }

void KeyDecoder::Push(std::string_view bytes) {
  // A reply comes in one piece from the terminal; one that begins in this read is known
  // by its first three bytes, which no typing produces at once.
  constexpr std::string_view replyStart = "\x1b_G";
  constexpr size_t longestReply = 4096;  // beyond this it was no reply
  size_t keys = 0;
  for (size_t at = 0; at < bytes.size(); ++at) {
    if (inReply_) {
      const bool end = replyEscape_ && bytes[at] == '\\';
      replyEscape_ = bytes[at] == '\x1b';
      if (end || ++replyLength_ > longestReply) {
        inReply_ = false;
        keys = at + 1;
      }
    } else if (bytes.substr(at).starts_with(replyStart)) {
      Forward(bytes.substr(keys, at - keys));
      inReply_ = true;
      replyEscape_ = false;
      replyLength_ = 0;
      at += replyStart.size() - 1;
    }
  }
  if (!inReply_) Forward(bytes.substr(keys));
}

void KeyDecoder::Forward(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t taken = termkey_push_bytes(termKey_, bytes.data(), bytes.size());
    if (taken == 0 || taken == static_cast<size_t>(-1)) return;  // buffer full: drop the rest
    bytes.remove_prefix(taken);
  }
}

KeyDecoder::Status KeyDecoder::Next(KeyEvent& event) { return Decode(termKey_, termkey_getkey, event); }

KeyDecoder::Status KeyDecoder::Flush(KeyEvent& event) { return Decode(termKey_, termkey_getkey_force, event); }

}  // namespace frontend
