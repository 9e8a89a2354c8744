#include "host/terminal/input_filter.h"

#include <cstdint>

namespace frontend {

namespace {

constexpr char escape = '\x1b', bell = '\x07', ctrlC = '\x03';
constexpr uint8_t csi8 = 0x9B, dcs8 = 0x90, osc8 = 0x9D;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The UTF-8 continuation bytes that follow a lead byte, counted as the library counts them.
int Continuations(uint8_t lead) {
  if (lead < 0xC0) return 0;
  if (lead < 0xE0) return 1;
  if (lead < 0xF0) return 2;
  if (lead < 0xF8) return 3;
  if (lead < 0xFC) return 4;
  if (lead < 0xFE) return 5;
  return 0;
}

// Parameters as key sequences have them: numbers of at most seven digits separated by ';'
// or ':', none left empty.
bool PlainParameters(std::string_view parameters) {
  size_t digits = 0;
  for (char c : parameters) {
    if (IsDigit(c)) {
      if (++digits > 7) return false;
    } else if ((c == ';' || c == ':') && digits > 0) {
      digits = 0;
    } else {
      return false;
    }
  }
  return parameters.empty() || digits > 0;
}

// The control sequences that are keys: cursor and editing keys, F1-F4, Shift-Tab, keys
// with a number (~ and u), and the Linux console's ESC [ [ that starts its F1-F5.
bool IsKey(std::string_view parameters, char final) {
  if (!PlainParameters(parameters)) return false;
  switch (final) {
    case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'H':
    case 'P': case 'Q': case 'R': case 'S': case 'Z': return true;
    case '~': case 'u': return !parameters.empty();
    case '[': return parameters.empty();
    default: return false;
  }
}

}  // namespace

size_t InputFilter::Take(std::string_view input, std::string& pass, bool& ctrlCTaken) {
  ctrlCTaken = false;
  for (size_t at = 0; at < input.size(); ++at) {
    const char byte = input[at];
    if (byte == ctrlC) {
      Release(pass);
      utf8Continuations_ = 0;
      ctrlCTaken = true;
      return at + 1;
    }
    switch (state_) {
      case State::ground: Ground(byte, pass); break;
      case State::escape:
        if (byte == '[') {
          held_ = "\x1b[";
          heldValid_ = true;
          state_ = State::sequence;
        } else if (byte == 'P' || byte == ']' || (byte == '_' && replyExpected_)) {
          // A device control string, an operating system command, an awaited reply.
          if (byte == '_') replyExpected_ = false;
          StartString();
        } else if (byte == escape) {
          // The Esc is passed on only with the byte after it, which the library then reads
          // with it: here one Esc gives way to the next.
        } else {
          // Nor before a C1 introducer, which is dropped or held here.
          const auto code = static_cast<uint8_t>(byte);
          if (code != csi8 && code != dcs8 && code != osc8) pass += escape;
          state_ = State::ground;
          Ground(byte, pass);
        }
        break;
      case State::sequence:
        if (byte >= 0x40 && static_cast<uint8_t>(byte) <= 0x7F) {
          EndSequence(byte, pass);
        } else if (static_cast<uint8_t>(byte) < 0x20) {
          // A control character cuts the sequence short and counts by itself.
          state_ = State::ground;
          Ground(byte, pass);
        } else if (held_.size() < 32) {
          held_ += byte;
        } else {
          heldValid_ = false;
        }
        break;
      case State::string:
      case State::stringEscape:
        if (byte == bell || (state_ == State::stringEscape && byte == '\\')) {
          state_ = State::ground;
        } else if (++stringLength_ > longestString) {
          state_ = State::ground;
          Ground(byte, pass);
        } else {
          state_ = byte == escape ? State::stringEscape : State::string;
        }
        break;
    }
  }
  return input.size();
}

void InputFilter::Ground(char byte, std::string& pass) {
  const auto code = static_cast<uint8_t>(byte);
  if (utf8Continuations_ > 0 && (code & 0xC0) == 0x80) {
    --utf8Continuations_;
    pass += byte;
    return;
  }
  utf8Continuations_ = 0;
  if (byte == escape) {
    state_ = State::escape;
  } else if (code == csi8) {
    held_ = byte;
    heldValid_ = true;
    state_ = State::sequence;
  } else if (code != dcs8 && code != osc8) {  // 8-bit string starts are dropped
    pass += byte;
    utf8Continuations_ = Continuations(code);
  }
}

void InputFilter::EndSequence(char final, std::string& pass) {
  state_ = State::ground;
  const std::string_view parameters = std::string_view(held_).substr(held_[0] == escape ? 2 : 1);
  // The device attributes answer every query last: no reply of it can follow.
  if (final == 'c' && parameters.starts_with('?')) replyExpected_ = false;
  if (!heldValid_ || !IsKey(parameters, final)) return;
  pass += held_;
  pass += final;
}

void InputFilter::StartString() {
  state_ = State::string;
  stringLength_ = 0;
}

void InputFilter::Release(std::string& pass) {
  if (state_ == State::escape) pass += escape;
  state_ = State::ground;
}

}  // namespace frontend
