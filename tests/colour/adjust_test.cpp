/*
 * Checks colour adjustment and the automatic brightness and contrast against results worked out by
 * hand. The tests set the globals viewSettings and pictureName, run Adjustcolors or Autoadjust on
 * a packed table of 3 bytes per colour, and read the outcome from the globals adjustedColors or
 * viewSettings. As this state is shared, the fixture resets it before every test, and the loops
 * over case structs reset viewSettings again for each case. Tables of at most 16 colours start
 * from a brightness and contrast of 100, so single effects are tried on those; larger tables bring
 * in the automatic values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "colour/adjust.h"
#include "colour/tables.h"
#include "frame/settings.h"
#include "frame/state.h"
#include "shell/command.h"

namespace {

// The components are int rather than uint8_t so that the stream operator prints numbers, not
// characters, when a comparison fails.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class AdjustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resetprogramstate();
    viewSettings = ViewSettings{};
    // The name must not start with "velmo" in any case: with that prefix Autoadjust takes 100 for
    // both values instead of measuring the table.
    std::strcpy(pictureName, "PICTURE.GIF");
  }

  // Runs Adjustcolors over the colours and returns what it made of them.
  static std::vector<Rgb> Adjusted(const std::vector<Rgb>& colours) {
    std::vector<uint8_t> table;
    for (const Rgb& c : colours) {
      table.push_back(static_cast<uint8_t>(c.r));
      table.push_back(static_cast<uint8_t>(c.g));
      table.push_back(static_cast<uint8_t>(c.b));
    }
    Adjustcolors(table.data(), static_cast<int16_t>(colours.size()));
    std::vector<Rgb> result;
    // The next call overwrites adjustedColors, so the entries are copied out. Only as many as were
    // passed in are read, since those after them keep earlier contents.
    for (size_t i = 0; i < colours.size(); ++i) {
      result.push_back({adjustedColors[i][0], adjustedColors[i][1], adjustedColors[i][2]});
    }
    return result;
  }

  static std::vector<uint8_t> Table(const std::vector<Rgb>& colours) {
    std::vector<uint8_t> table;
    for (const Rgb& c : colours) table.insert(table.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    return table;
  }

  // count entries, the first half a, the second b.
  static std::vector<Rgb> Halves(int count, Rgb a, Rgb b) {
    // count / 2 rounds down, so an odd count would give b the extra entry.
    std::vector<Rgb> colours(count, a);
    std::fill(colours.begin() + count / 2, colours.end(), b);
    return colours;
  }
};

TEST_F(AdjustTest, DefaultsLeaveASmallTableAlone) {
  viewSettings.autoBrightness = 150;  // not used for 16 colours or fewer
  viewSettings.autoContrast = 200;
  const std::vector<Rgb> colours = {{0, 0, 0}, {255, 255, 255}, {12, 200, 99}, {127, 128, 1}};
  EXPECT_EQ(Adjusted(colours), colours);
}

// Each effect alone on a small table (base brightness and contrast 100), by hand from
// the formulas.
struct EffectCase {
  const char* name;
  void (*set)(ViewSettings&);
  Rgb input, expected;
};

// Contrast pivots on 127: (100 - 127) x 2 + 127 = 73. Brightness moves the offset: 150 x 127 / 100
// = 190, so 0 becomes -127 + 190 = 63. Compounded factors multiply before they are applied: 50% of
// 50% is 25%, and 25 x 127 / 100 = 31. Pseudocolour adds 85 to green and 170 to blue and takes off
// 255 only above 255, so 170 gives green 255 but 171 gives 1. Negative must precede luminance:
// (255, 255, 0) turns into (0, 0, 255) with luminance 28, while the other order would give 255 -
// 226 = 29.
const EffectCase effectCases[] = {
    {"contrast 200, black", [](ViewSettings& s) { s.contrast = 200; }, {0, 127, 255}, {0, 127, 255}},
    {"contrast 200, middle", [](ViewSettings& s) { s.contrast = 200; }, {100, 200, 150}, {73, 255, 173}},
    {"contrast 200 solarized", [](ViewSettings& s) { s.contrast = 200; s.solarize = 1; },
     {0, 255, 100}, {255, 0, 73}},
    {"brightness 150", [](ViewSettings& s) { s.brightness = 150; }, {0, 100, 200}, {63, 163, 255}},
    {"magenta brightness 50", [](ViewSettings& s) { s.magentaBrightness = 50; }, {200, 200, 10}, {136, 200, 0}},
    {"red brightness 50", [](ViewSettings& s) { s.redBrightness = 50; }, {227, 227, 227}, {163, 227, 227}},
    {"green contrast 50", [](ViewSettings& s) { s.greenContrast = 50; }, {227, 227, 227}, {227, 177, 227}},
    {"blue contrast 0", [](ViewSettings& s) { s.blueContrast = 0; }, {227, 227, 10}, {227, 227, 127}},
    {"yellow brightness 50", [](ViewSettings& s) { s.yellowBrightness = 50; }, {227, 227, 227}, {163, 163, 227}},
    {"magenta contrast 50", [](ViewSettings& s) { s.magentaContrast = 50; }, {227, 227, 227}, {177, 227, 177}},
    {"cyan brightness 50", [](ViewSettings& s) { s.cyanBrightness = 50; }, {227, 227, 227}, {227, 163, 163}},
    {"red and yellow brightness compound",
     [](ViewSettings& s) { s.redBrightness = 50; s.yellowBrightness = 50; }, {127, 127, 127}, {31, 63, 127}},
    {"gamma 2", [](ViewSettings& s) { s.gamma = 2.0F; }, {128, 0, 255}, {64, 0, 255}},
    {"gamma 0.5", [](ViewSettings& s) { s.gamma = 0.5F; }, {64, 1, 255}, {127, 15, 255}},
    {"saturation 0", [](ViewSettings& s) { s.saturation = 0; }, {200, 100, 50}, {124, 124, 124}},
    {"hue 20", [](ViewSettings& s) { s.hue = 20; }, {100, 100, 100}, {106, 107, 43}},
    {"false colour", [](ViewSettings& s) { s.falseColor = 1; }, {10, 20, 30}, {20, 30, 10}},
    {"negative", [](ViewSettings& s) { s.negative = 1; }, {10, 20, 30}, {245, 235, 225}},
    {"false colour then negative", [](ViewSettings& s) { s.falseColor = 1; s.negative = 1; },
     {10, 20, 30}, {235, 225, 245}},
    {"pseudocolour 200", [](ViewSettings& s) { s.pseudoColor = 1; }, {200, 200, 200}, {200, 30, 115}},
    {"pseudocolour wraps by 255", [](ViewSettings& s) { s.pseudoColor = 1; }, {171, 171, 171}, {171, 1, 86}},
    {"pseudocolour green at its edge", [](ViewSettings& s) { s.pseudoColor = 1; }, {170, 170, 170}, {170, 255, 85}},
    {"pseudocolour blue at its edge", [](ViewSettings& s) { s.pseudoColor = 1; }, {85, 85, 85}, {85, 170, 255}},
    {"pseudocolour blue wraps", [](ViewSettings& s) { s.pseudoColor = 1; }, {86, 86, 86}, {86, 171, 1}},
    {"monochrome", [](ViewSettings& s) { s.monochrome = 1; }, {200, 100, 50}, {124, 124, 124}},
    {"monochrome beats pseudocolour", [](ViewSettings& s) { s.monochrome = 1; s.pseudoColor = 1; },
     {200, 100, 50}, {124, 124, 124}},
    {"negative before luminance", [](ViewSettings& s) { s.negative = 1; s.monochrome = 1; },
     {255, 255, 0}, {28, 28, 28}},
};

TEST_F(AdjustTest, EachEffectOnItsTable) {
  for (const EffectCase& c : effectCases) {
    viewSettings = ViewSettings{};
    c.set(viewSettings);
    EXPECT_EQ(Adjusted({c.input, {0, 0, 0}})[0], c.expected) << c.name;
  }
}

TEST_F(AdjustTest, OnlyTheTableEntriesAreWritten) {
  // Index 2 is the first entry past the two-colour table, so the marker 77 shows a write that runs
  // one entry too far.
  adjustedColors[2][0] = 77;
  Adjusted({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(adjustedColors[2][0], 77);
  EXPECT_EQ(adjustedColors[1][2], 6);
}

struct AutoCase {
  const char* name;
  std::vector<Rgb> colours;
  int brightness, contrast;
};

TEST_F(AdjustTest, AutoadjustFollowsMeanLuminanceAndSpread) {
  // The expected values agree with brightness = 12700 / mean, held to 67..150, and contrast = 7000
  // / deviation, at most 200, with brightness then lowered to contrast if it is above it. Mean 50
  // and deviation 50 give 254, held to 150, and 140, so both end at 140. For 240 and 250 the mean
  // is 245 and the deviation 5: 51 is raised to 67 and 1400 is cut to 200.
  const AutoCase cases[] = {
      {"mean 127, deviation 70", Halves(32, {57, 57, 57}, {197, 197, 197}), 100, 100},
      {"mean 50: brightness limited, then lowered to contrast", Halves(32, {0, 0, 0}, {100, 100, 100}),
       140, 140},
      {"flat and bright", Halves(32, {240, 240, 240}, {250, 250, 250}), 67, 200},
      // A zero mean or spread is the limit of an ever larger quotient: the top of the range.
      {"all black", std::vector<Rgb>(20, {0, 0, 0}), 150, 200},
      {"one repeated colour", std::vector<Rgb>(20, {100, 100, 100}), 127, 200},
      {"one repeated black-ish colour", std::vector<Rgb>(256, {1, 1, 1}), 150, 200},
  };
  for (const AutoCase& c : cases) {
    viewSettings = ViewSettings{};
    const std::vector<uint8_t> table = Table(c.colours);
    Autoadjust(table.data(), static_cast<int16_t>(c.colours.size()));
    EXPECT_EQ(viewSettings.autoBrightness, c.brightness) << c.name;
    EXPECT_EQ(viewSettings.autoContrast, c.contrast) << c.name;
  }
}

TEST_F(AdjustTest, AutoadjustLeavesSmallTablesAndHonoursTheNamePrefix) {
  // Sixteen entries is the largest table left unmeasured. If it were measured, all black would
  // give 150 and 200, as the 20-entry case above does.
  const std::vector<uint8_t> small = Table(std::vector<Rgb>(16, {0, 0, 0}));
  Autoadjust(small.data(), 16);
  EXPECT_EQ(viewSettings.autoBrightness, 100);
  EXPECT_EQ(viewSettings.autoContrast, 175);

  const std::vector<uint8_t> dark = Table(Halves(32, {0, 0, 0}, {100, 100, 100}));
  for (const char* name : {"velmo1.gif", "VELMO1.GIF", "VeLmO"}) {
    std::strcpy(pictureName, name);
    // The 1 makes sure that the 100 expected below was written by this call and not left over from
    // an earlier one.
    viewSettings.autoBrightness = 1;
    Autoadjust(dark.data(), 32);
    EXPECT_EQ(viewSettings.autoBrightness, 100) << name;
    EXPECT_EQ(viewSettings.autoContrast, 100) << name;
  }
  // The prefix has to be at the very start and complete: a path before it, four of its five
  // letters or an empty name all lead to the measured value.
  for (const char* name : {"C:\\VELMO1.GIF", "VELM", ""}) {
    std::strcpy(pictureName, name);
    Autoadjust(dark.data(), 32);
    EXPECT_EQ(viewSettings.autoBrightness, 140) << name;
  }
}

TEST_F(AdjustTest, LargeTablesUseTheAutomaticValues) {
  // Mean 50, deviation 50: brightness and contrast 140.
  const std::vector<Rgb> colours = Halves(32, {0, 0, 0}, {100, 100, 100});
  // Autoadjust is not called here, so with 32 entries Adjustcolors has to bring the automatic
  // values up to date itself.
  const std::vector<Rgb> adjusted = Adjusted(colours);
  // (0 - 127) x 140 / 100 + 140 x 127 / 100 = -177 + 177 = 0; (100 - 127) x 1.4 + 177 = 140
  EXPECT_EQ(adjusted[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(adjusted[31], (Rgb{140, 140, 140}));

  // The prefix sets both values to 100, which maps every component to itself: (v - 127) + 127 = v.
  std::strcpy(pictureName, "VELMO2.GIF");
  EXPECT_EQ(Adjusted(colours), colours);
}

TEST_F(AdjustTest, GammaAtOrBelowZeroGivesWhite) {
  // Even a component of 0 must come out white, so the result cannot depend on what a power
  // function returns for a zero base.
  for (float gamma : {0.0F, -1.0F, -1e30F}) {
    viewSettings.gamma = gamma;
    EXPECT_EQ(Adjusted({{0, 128, 255}})[0], (Rgb{255, 255, 255})) << gamma;
  }
  // A huge exponent sends every fraction below 1 to 0, 254 / 255 included, while 255 / 255 = 1
  // stays 1 and remains white.
  viewSettings.gamma = 1e30F;
  EXPECT_EQ(Adjusted({{0, 254, 255}})[0], (Rgb{0, 0, 255}));
}

// The settings here are the extremes of a 16-bit integer, so intermediate results must neither
// overflow nor wrap before they are held to 0..255. Red and yellow alone compound to 32767 x 32767
// / 100, about 10.7 million per cent. The pivot 127 is the one component that contrast cannot
// move, whatever its size or sign, and a negative contrast swaps the two ends.
TEST_F(AdjustTest, SettingsFarOutsideTheirRangesStayInRange) {
  struct Case {
    const char* name;
    void (*set)(ViewSettings&);
    Rgb input, expected;
  } const cases[] = {
      {"contrast 32767", [](ViewSettings& s) { s.contrast = 32767; }, {0, 127, 255}, {0, 127, 255}},
      {"contrast -32768", [](ViewSettings& s) { s.contrast = -32768; }, {0, 127, 255}, {255, 127, 0}},
      {"saturation and hue 32767", [](ViewSettings& s) { s.saturation = 32767; s.hue = 32767; },
       {100, 100, 100}, {255, 255, 0}},
      {"every factor 32767",
       [](ViewSettings& s) {
         s.brightness = s.contrast = 32767;
         s.redBrightness = s.redContrast = s.yellowBrightness = s.yellowContrast = 32767;
         s.magentaBrightness = s.magentaContrast = s.cyanBrightness = s.cyanContrast = 32767;
         s.saturation = s.hue = 32767;
       },
       {100, 100, 100}, {255, 255, 0}},
      {"every factor -32768",
       [](ViewSettings& s) {
         s.brightness = s.contrast = -32768;
         s.greenBrightness = s.greenContrast = s.blueBrightness = s.blueContrast = -32768;
         s.saturation = s.hue = -32768;
       },
       {1, 2, 3}, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    viewSettings = ViewSettings{};
    c.set(viewSettings);
    EXPECT_EQ(Adjusted({c.input})[0], c.expected) << c.name;
  }
}

}  // namespace
