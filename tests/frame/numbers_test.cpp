/*
 * Checks the two text-to-number readers against tables of text and exact result, including empty,
 * malformed and out-of-range text, for which they still return a value.
 */
#include "frame/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

struct IntegerCase {
  const char* text;
  int16_t expected;
};

TEST(Integervalue, WrapsToSixteenBitsAndStopsAtTheFirstNonDigit) {
  // Results are taken modulo 65536: 70000 - 65536 = 4464, and 40000 - 65536 = -25536.
  const IntegerCase cases[] = {
      {"150", 150},        {"70000", 4464},     {"40000", -25536},     {"12abc", 12},
      {"abc", 0},          {"", 0},             {"-5", -5},            {"+7", 7},
      {" \t 42", 42},      {"-", 0},            {"--5", 0},            {"4294967296", 0},
      {"4294967297", 1},   {"-32768", -32768},  {"32768", -32768},     {"-4294967295", 1},
      {"99999999999999999999", -1},
  };
  for (const IntegerCase& c : cases) EXPECT_EQ(Integervalue(c.text), c.expected) << '"' << c.text << '"';
}

struct RealCase {
  const char* text;
  float expected;
};

TEST(Realvalue, AcceptsDecimalTextOnly) {
  // "1e" has no exponent digits and keeps its 1. "1e300" fits a double but not a float, so it is
  // held at FLT_MAX instead of becoming infinity.
  const RealCase cases[] = {
      {"1.333", 1.333F},  {"2", 2.0F},          {".5", 0.5F},        {"-0.25", -0.25F},
      {"+3", 3.0F},       {"1e2", 100.0F},      {"1.5E-1", 0.15F},   {"1e", 1.0F},
      {"7x", 7.0F},       {"", 0.0F},           {".", 0.0F},         {"-", 0.0F},
      {"inf", 0.0F},      {"nan", 0.0F},        {"0x1p3", 0.0F},     {"abc", 0.0F},
      {"1e999", FLT_MAX}, {"-1e999", -FLT_MAX}, {"1e300", FLT_MAX},  {"1e-50", 0.0F},
      {"  2.5", 2.5F},
  };
  for (const RealCase& c : cases) EXPECT_EQ(Realvalue(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
