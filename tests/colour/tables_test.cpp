/*
 * Checks the colour tables and the matching maps against values built a second time inside the
 * test. The fixture fills the global tables before each test. Maps then applies the matching rule
 * to a palette, either the program's own 16 colours or the 256 that Palette256 computes, and its
 * result is compared with the program's maps in all 4096 cells. The other tests pin single entries
 * as literal numbers, so an error made alike in the helpers and in the tables can still show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "colour/tables.h"

namespace {

class ColourTablesTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so no test depends on another having filled the global
  // tables first.
  void SetUp() override { Initcolortables(); }
};

// Plain ints, so that differences can go negative and the weighted luminance sum, up to 25500,
// does not wrap as it would in bytes.
struct Colour {
  int r, g, b;
};

// The matching rule restated on its own: nearest by city-block distance, partner by the
// closest 50 % mixture among entries within 99 of the nearest's luminance, lowest index
// winning every tie.
struct Expectedmaps {
  // Both are indexed by map cell and hold palette indexes.
  std::vector<int> nearest, partner;
};

Expectedmaps Maps(const std::vector<Colour>& palette) {
  // The division truncates: (170, 85, 85) gives 11050 / 100 = 110.
  auto luminance = [](const Colour& c) { return (30 * c.r + 59 * c.g + 11 * c.b) / 100; };
  auto distance = [](const Colour& a, const Colour& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  };
  Expectedmaps maps{std::vector<int>(4096), std::vector<int>(4096)};
  for (int cell = 0; cell < 4096; ++cell) {
    // A cell number holds four bits each of red, green and blue; times 17 spreads 0..15 over
    // 0..255. Cell 0x135 stands for (17, 51, 85).
    const Colour c{17 * (cell >> 8), 17 * ((cell >> 4) & 15), 17 * (cell & 15)};
    int a = 0;
    for (int j = 0; j < static_cast<int>(palette.size()); ++j) {
      // Strictly less, so that an equal distance keeps the lower index.
      if (distance(c, palette[j]) < distance(c, palette[a])) a = j;
    }
    // The start value exceeds any distance (at most 765), and the nearest entry always passes the
    // luminance test against itself, so p never stays -1 for a palette with entries.
    int p = -1, best = 1 << 30;
    for (int j = 0; j < static_cast<int>(palette.size()); ++j) {
      // Black and (0, 170, 0) differ by 100 in luminance and so may not pair.
      if (std::abs(luminance(palette[a]) - luminance(palette[j])) > 99) continue;
      // Halves truncate. Cell 0x888 is grey 136: entry 133 alone is 9 away, but mixed with 141 it
      // gives 137, only 3 away.
      const Colour mixture{(palette[a].r + palette[j].r) / 2, (palette[a].g + palette[j].g) / 2,
                           (palette[a].b + palette[j].b) / 2};
      if (distance(c, mixture) < best) {
        best = distance(c, mixture);
        p = j;
      }
    }
    maps.nearest[cell] = a;
    maps.partner[cell] = p;
  }
  return maps;
}

// The 256-colour palette from its definition: stored entries, grey ramp, colour cube,
// widened to 8 bits by v x 255 / 63.
std::vector<Colour> Palette256() {
  const int stored[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                             {42, 0, 0},   {42, 0, 0},   {42, 21, 0},  {42, 42, 42},
                             {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                             {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Holds 6-bit components until the last loop widens them; the order of the pushes fixes the
  // indexes: 0-15 stored, 16-45 ramp, 46-255 cube.
  std::vector<Colour> dac;
  for (const auto& entry : stored) dac.push_back({entry[0], entry[1], entry[2]});
  for (int k = 0; k < 30; ++k) dac.push_back({3 + 2 * k, 3 + 2 * k, 3 + 2 * k});
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 7; ++j) {
      // Blue runs fastest and red slowest, so a cube colour sits at 46 + 35 i + 5 j + k.
      for (int k = 0; k < 5; ++k) dac.push_back({63 * i / 5, 63 * j / 6, 63 * k / 4});
    }
  }
  for (Colour& c : dac) c = {c.r * 255 / 63, c.g * 255 / 63, c.b * 255 / 63};
  return dac;
}

TEST_F(ColourTablesTest, FixedTablesHoldTheirDefinedValues) {
  EXPECT_EQ(Luminance(255, 255, 255), 255);
  EXPECT_EQ(Luminance(170, 85, 85), 110);
  EXPECT_EQ(mapIndex(0, 0, 0), 0);
  EXPECT_EQ(mapIndex(255, 255, 255), 4095);
  EXPECT_EQ(mapIndex(0x12, 0x34, 0x56), 0x135);

  // Decoded as in the loop below, these codes step blue through 0, 85, 170 and 255, first with
  // green 0 and then with green 85.
  const uint8_t egaStart[8] = {0, 8, 1, 9, 16, 24, 17, 25};
  EXPECT_TRUE(std::equal(egaStart, egaStart + 8, egaColorCodes));
  EXPECT_EQ(egaColorCodes[63], 63);
  // fixedRegisters16 shows fixedColors16: each EGA colour number decodes to its entry.
  for (int i = 0; i < 16; ++i) {
    // Bits 0-2 add 170 to blue, green and red, bits 3-5 add 85: code 20 gives (170, 85, 0).
    const int code = fixedRegisters16[i];
    EXPECT_EQ(fixedColors16[i][0], 170 * ((code >> 2) & 1) + 85 * ((code >> 5) & 1)) << i;
    EXPECT_EQ(fixedColors16[i][1], 170 * ((code >> 1) & 1) + 85 * ((code >> 4) & 1)) << i;
    EXPECT_EQ(fixedColors16[i][2], 170 * (code & 1) + 85 * ((code >> 3) & 1)) << i;
  }
  EXPECT_EQ(fixedRegisters16[16], 0);

  const std::array<uint8_t, 16> noiseStart = {240, 65, 182, 35, 91, 7, 141, 151,
                                              111, 126, 17, 170, 61, 228, 204, 212};
  EXPECT_TRUE(std::equal(noiseStart.begin(), noiseStart.end(), noiseTable));
  // Sorting a copy shows that each byte value occurs exactly once and leaves the table itself in
  // its order.
  std::array<uint8_t, 256> sorted;
  std::copy(noiseTable, noiseTable + 256, sorted.begin());
  std::sort(sorted.begin(), sorted.end());
  for (int value = 0; value < 256; ++value) ASSERT_EQ(sorted[value], value);
}

TEST_F(ColourTablesTest, InitcolortablesFillsTheCubeAndTheEightBitCopy) {
  // Index 81 is 46 + 35, red step 1: 63 / 5 = 12, widened to 48.
  struct Entry {
    int index, r, g, b;
  } const entries[] = {
      {16, 12, 12, 12}, {45, 246, 246, 246}, {46, 0, 0, 0}, {255, 255, 255, 255},
      {5, 170, 0, 0},   {56, 0, 85, 0},      {47, 0, 0, 60}, {81, 48, 0, 0},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(fixedColors256[e.index][0], e.r) << e.index;
    EXPECT_EQ(fixedColors256[e.index][1], e.g) << e.index;
    EXPECT_EQ(fixedColors256[e.index][2], e.b) << e.index;
  }
  EXPECT_EQ(fixedDac256[255][0], 63);
  EXPECT_EQ(fixedDac256[46 + 35 * 2 + 5 * 3 + 1][0], 25);  // red step 2
  EXPECT_EQ(fixedDac256[46 + 35 * 2 + 5 * 3 + 1][1], 31);  // green step 3
  EXPECT_EQ(fixedDac256[46 + 35 * 2 + 5 * 3 + 1][2], 15);  // blue step 1
}

TEST_F(ColourTablesTest, MapsFollowTheMatchingRuleInEveryCell) {
  std::vector<Colour> palette16;
  for (const auto& c : fixedColors16) palette16.push_back({c[0], c[1], c[2]});
  const Expectedmaps maps16 = Maps(palette16);
  const Expectedmaps maps256 = Maps(Palette256());
  for (int cell = 0; cell < 4096; ++cell) {
    ASSERT_EQ(nearestMap16[cell], maps16.nearest[cell]) << cell;
    ASSERT_EQ(partnerMap16[cell], maps16.partner[cell]) << cell;
    ASSERT_EQ(nearestMap256[cell], maps256.nearest[cell]) << cell;
    ASSERT_EQ(partnerMap256[cell], maps256.partner[cell]) << cell;
  }
}

TEST_F(ColourTablesTest, MapsGiveTheKnownColours) {
  // For (0, 85, 0) the 256-colour palette has an exact match at 56, which therefore pairs with
  // itself.
  struct Case {
    uint8_t r, g, b;
    int nearest16, partner16, nearest256, partner256;
  } const cases[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {255, 255, 255, 15, 15, 15, 15},
      {0, 85, 0, 0, 0, 56, 56},          // green ties with black and loses; too bright to pair
      {128, 128, 128, 7, 8, 31, 32},     // greys 133 and 141
  };
  for (const Case& c : cases) {
    const int cell = mapIndex(c.r, c.g, c.b);
    EXPECT_EQ(nearestMap16[cell], c.nearest16) << int{c.r};
    EXPECT_EQ(partnerMap16[cell], c.partner16) << int{c.r};
    EXPECT_EQ(nearestMap256[cell], c.nearest256) << int{c.r};
    EXPECT_EQ(partnerMap256[cell], c.partner256) << int{c.r};
  }
  // Entry 5 repeats entry 4's colour and always loses the tie.
  EXPECT_EQ(std::count(nearestMap256, nearestMap256 + mapSize, 5), 0);
  EXPECT_EQ(std::count(partnerMap256, partnerMap256 + mapSize, 5), 0);
}

}  // namespace
