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
    if (codepoint == 'z' || codepoint == 'Z') return KeyEvent{KeyEvent::Kind::suspend, {}};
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
    case TERMKEY_TYPE_UNICODE:
      // Alt combinations have no DOS code here, but Ctrl-C with Alt (or after an Esc) is
      // still a break.
      if (alt && !(ctrl && (key.code.codepoint == 'c' || key.code.codepoint == 'C'))) return std::nullopt;
      return FromCodepoint(key.code.codepoint, ctrl);
    case TERMKEY_TYPE_KEYSYM: return FromSymbol(key.code.sym, shift);
    case TERMKEY_TYPE_FUNCTION: {
      // Terminal descriptions number the modified function keys on, twelve at a time:
      // F13-F24 Shift, F25-F36 Ctrl, F37-F48 Ctrl-Shift, F49-F60 Alt, F61-F72 Alt-Shift.
      if (key.code.number < 1 || key.code.number > 72) return std::nullopt;
      const int group = (key.code.number - 1) / 12;
      const int number = (key.code.number - 1) % 12 + 1;
      return Plain(FunctionKey(number, shift || group % 2 == 1, ctrl || group == 2 || group == 3,
                               alt || group == 4 || group == 5));
    }
    default: return std::nullopt;  // mouse reports, terminal replies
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
  std::string pass;
  while (!bytes.empty()) {
    pass.clear();
    bool ctrlC = false;
    bytes.remove_prefix(filter_.Take(bytes, pass, ctrlC));
    Forward(pass);
    if (ctrlC) {
      // Whatever came before it is taken as it stands, so that nothing holds the break back.
      Drain(true);
      ready_.push_back(KeyEvent{KeyEvent::Kind::ctrlBreak, {}});
    }
  }
  Drain(false);
}

void KeyDecoder::Forward(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t taken = termkey_push_bytes(termKey_, bytes.data(), bytes.size());
    if (taken == static_cast<size_t>(-1)) taken = 0;
    // A full buffer is emptied of the keys it holds. The filter passes no sequence that
    // keeps the library waiting for more than a few bytes, but if one filled it, it is
    // taken at face value.
    Drain(taken == 0);
    bytes.remove_prefix(taken);
  }
}

void KeyDecoder::Drain(bool force) {
  TermKeyKey key;
  TermKeyResult result;
  while ((result = (force ? termkey_getkey_force : termkey_getkey)(termKey_, &key)) == TERMKEY_RES_KEY) {
    if (std::optional<KeyEvent> translated = Translate(key)) ready_.push_back(*translated);
  }
  libraryWaits_ = result == TERMKEY_RES_AGAIN;
  if (force) filter_.LibraryDrained();
}

KeyDecoder::Status KeyDecoder::Next(KeyEvent& event) {
  if (!ready_.empty()) {
    event = ready_.front();
    ready_.pop_front();
    return Status::key;
  }
  return libraryWaits_ || filter_.Holding() ? Status::incomplete : Status::none;
}

KeyDecoder::Status KeyDecoder::Flush(KeyEvent& event) {
  std::string pass;
  filter_.Release(pass);
  Forward(pass);
  Drain(true);
  return Next(event);
}

}  // namespace frontend
