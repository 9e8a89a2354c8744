#include "host/quoting.h"

#include <cstdio>

namespace host {
namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Bytes a word may hold and still be shown bare: not a control byte, a blank, a quote or a
// backslash, which would make the word's ends or contents unclear. Bytes from 0x80 are
// UTF-8 and shown as they are.
bool IsPlain(unsigned char c) {
  return !IsControl(c) && std::string_view(" '\"\\`").find(static_cast<char>(c)) == std::string_view::npos;
}

std::string Octal(unsigned char c) {
  char text[5];
  std::snprintf(text, sizeof text, "\\%03o", c);
  return text;
}

}  // namespace

std::string Quoted(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text) plain = plain && IsPlain(static_cast<unsigned char>(c));
  if (plain) return std::string(text);
  std::string result;
  bool open = false;  // inside a '...' run
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControl(byte)) {
      if (open) result += '\'';
      open = false;
      result += "$'" + Octal(byte) + "'";
      continue;
    }
    if (!open) result += '\'';
    open = true;
    result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  if (open || result.empty()) result += result.empty() ? "''" : "'";
  return result;
}

std::string Escaped(std::string_view text) {
  std::string result;
  for (char c : text) result += IsControl(static_cast<unsigned char>(c)) ? Octal(static_cast<unsigned char>(c)) : std::string(1, c);
  return result;
}

}  // namespace host
