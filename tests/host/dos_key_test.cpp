// The function keys with the modifiers the BIOS tells apart, against the scan codes of
// the BIOS keyboard tables.
#include "host/terminal/dos_key.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

struct FunctionRow {
  int number;
  uint8_t plain, shift, ctrl, alt;
};

constexpr FunctionRow functionRows[] = {
    {1, 0x3B, 0x54, 0x5E, 0x68},  {2, 0x3C, 0x55, 0x5F, 0x69},  {3, 0x3D, 0x56, 0x60, 0x6A},
    {4, 0x3E, 0x57, 0x61, 0x6B},  {5, 0x3F, 0x58, 0x62, 0x6C},  {6, 0x40, 0x59, 0x63, 0x6D},
    {7, 0x41, 0x5A, 0x64, 0x6E},  {8, 0x42, 0x5B, 0x65, 0x6F},  {9, 0x43, 0x5C, 0x66, 0x70},
    {10, 0x44, 0x5D, 0x67, 0x71}, {11, 0x85, 0x87, 0x89, 0x8B}, {12, 0x86, 0x88, 0x8A, 0x8C},
};

TEST(FunctionKey, EachModifierGivesItsBiosScanCode) {
  for (const FunctionRow& row : functionRows) {
    SCOPED_TRACE(testing::Message() << "F" << row.number);
    EXPECT_EQ(FunctionKey(row.number, false, false, false), (DosKey{0, row.plain}));
    EXPECT_EQ(FunctionKey(row.number, true, false, false), (DosKey{0, row.shift}));
    EXPECT_EQ(FunctionKey(row.number, false, true, false), (DosKey{0, row.ctrl}));
    EXPECT_EQ(FunctionKey(row.number, false, false, true), (DosKey{0, row.alt}));
    // With several held, Alt counts before Ctrl and Ctrl before Shift, as in the BIOS.
    EXPECT_EQ(FunctionKey(row.number, true, true, false), (DosKey{0, row.ctrl}));
    EXPECT_EQ(FunctionKey(row.number, true, true, true), (DosKey{0, row.alt}));
  }
}

TEST(FunctionKey, NumbersOutsideOneToTwelveHaveNoKey) {
  for (int number : {-1, 0, 13, 24}) {
    EXPECT_EQ(FunctionKey(number, false, false, false), std::nullopt) << number;
    EXPECT_EQ(FunctionKey(number, true, false, true), std::nullopt) << number;
  }
}

}  // namespace
}  // namespace frontend
