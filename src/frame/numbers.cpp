#include "frame/numbers.h"

#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <string>

namespace {

bool Isdigit(char c) { return c >= '0' && c <= '9'; }
bool Isspace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* Skipdigits(const char* text) {
  while (Isdigit(*text)) ++text;
  return text;
}

}  // namespace

int16_t Integervalue(const char* text) {
  while (Isspace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint32_t value = 0;
  for (; Isdigit(*text); ++text) value = value * 10U + static_cast<uint32_t>(*text - '0');
  if (negative) value = 0U - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

float Realvalue(const char* text) {
  while (Isspace(*text)) ++text;
  // Find the longest prefix that is a decimal real, so that "inf", "nan" and hexadecimal
  // text, which the library conversion would accept, convert to 0.
  const char* start = text;
  const char* end = text;
  if (*end == '+' || *end == '-') ++end;
  const char* mantissa = end;
  const char* afterDigits = Skipdigits(mantissa);
  bool digits = afterDigits != mantissa;
  if (*afterDigits == '.') {
    const char* afterFraction = Skipdigits(afterDigits + 1);
    digits = digits || afterFraction != afterDigits + 1;
    afterDigits = afterFraction;
  }
  if (!digits) return 0.0F;
  end = afterDigits;
  if (*end == 'e' || *end == 'E') {
    const char* exponent = end + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    const char* afterExponent = Skipdigits(exponent);
    if (afterExponent != exponent) end = afterExponent;
  }
  // The C locale, so that a host that sets its own locale cannot change the decimal point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string number(start, end);
  const double value = strtod_l(number.c_str(), nullptr, cLocale);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}
