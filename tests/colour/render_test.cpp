#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "colour/adjust.h"
#include "colour/colour_machine.h"
#include "colour/palette.h"
#include "colour/render.h"
#include "colour/tables.h"
#include "gif/display.h"
#include "gif/geometry.h"

namespace {

using colour_testing::ColourMachineTest;
using colour_testing::Fixed16;
using colour_testing::Pixel;
using colour_testing::Rgb;
using colour_testing::Shown;
using colour_testing::Table;
using pc::AdapterKind;

// The dither matrix as its table gives it.
constexpr int matrix[4][4] = {{2, 16, 3, 13}, {10, 6, 11, 7}, {4, 14, 1, 15}, {12, 8, 9, 5}};

constexpr int width = 16;  // columns drawn

class RenderTest : public ColourMachineTest {
 protected:
  // A fresh machine in the mode with these settings, the picture shown 1:1 in its top left corner, table loaded.
  void Start(const std::vector<Rgb>& colours, const ViewSettings& settings = {}, int16_t type = VGA16) {
    Enter(AdapterKind::vga, type, static_cast<int16_t>(colours.size()));
    viewSettings = settings;
    DisplayGeometry& geometry = displayGeometry;
    for (int x = 0; x < columnMapSize; ++x) geometry.columnMap[x] = static_cast<uint16_t>(x);
    for (int y = 0; y < rowMapSize; ++y) geometry.rowMap[y] = static_cast<uint16_t>(y);
    visibleLeft = 0;
    visibleRight = width - 1;
    visibleTop = 0;
    visibleBottom = static_cast<int16_t>(screenHeight - 1);
    gifImage.imageLeft = 0;
    gifImage.imageWidth = width;
    table_ = Table(colours);
    Adjustcolors(table_.data(), static_cast<int16_t>(colours.size()));
    Initpalette(table_.data(), static_cast<int16_t>(colours.size()));
    Startimage();
  }

  // Renders picture row `row` as `width` pixels of colour index `index`.
  void Render(uint16_t row, uint8_t index) {
    const std::vector<uint8_t> pixels(width, index);
    Renderscanline(pixels.data(), 0, row, width);
  }

  // Checks screen rows first .. first + count - 1 against expected(x, y).
  void Expect(int first, int count, const std::function<Rgb(int, int)>& expected, const char* what) {
    const pc::ScanOut scanout = Scanout();
    for (int y = first; y < first + count; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(Pixel(scanout, x, y), expected(x, y)) << what << " at " << x << "," << y;
      }
    }
  }

  // Black, white and red with index 1 transparent, on the fixed palette (random dither 1
  // changes no colour) or in the picture's colours; returns how red shows.
  Rgb Starttransparent(bool fixed) {
    ViewSettings settings;
    settings.randomDither = fixed ? 1 : 0;
    Start({{0, 0, 0}, {255, 255, 255}, {255, 0, 0}}, settings);
    graphicControl.transparentFlag = true;
    graphicControl.transparentIndex = 1;
    return fixed ? Fixed16(12) : Rgb{255, 0, 0};
  }

  std::vector<uint8_t> table_;
};

TEST_F(RenderTest, PairedColoursDrawACheckerboardAndUnpairedOnesFlat) {
  ViewSettings settings;
  settings.randomDither = 1;  // noise always 0, but the fixed palette
  Start({{128, 128, 128}, {255, 255, 255}, {0, 0, 0}}, settings);
  EXPECT_EQ(fixedPalette, 1);
  for (uint16_t row = 0; row < 4; ++row) Render(row, 0);
  // Mid grey pairs entry 7 with entry 8: even cells the darker, odd cells the brighter.
  Expect(0, 4, [](int x, int y) { return Fixed16((x + y) % 2 == 0 ? 8 : 7); }, "grey 128");
  for (uint16_t row = 4; row < 6; ++row) Render(row, 1);
  Expect(4, 2, [](int, int) { return Fixed16(15); }, "white");
  Render(6, 2);
  Expect(6, 1, [](int, int) { return Fixed16(0); }, "black");
}

// Without position effects the colours come from the table of choices Initpalette made:
// they must be those of the pixel-by-pixel way (random dither 1 changes no colour), on a
// fixed palette chosen because the picture has more than 16 colours.
TEST_F(RenderTest, TableOfChoicesDrawsWhatThePixelWayDraws) {
  std::vector<Rgb> colours(32);
  for (int i = 0; i < 32; ++i) colours[static_cast<size_t>(i)] = {uint8_t(i * 8), uint8_t(255 - i * 5), uint8_t(i * 3)};
  const auto draw = [&](int16_t randomDither) {
    ViewSettings settings;
    settings.randomDither = randomDither;
    Start(colours, settings);
    EXPECT_EQ(fixedPalette, 1);
    for (uint16_t row = 0; row < 32; ++row) {
      std::vector<uint8_t> pixels(width);
      for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(x)] = static_cast<uint8_t>((x / 3 + row) % 32);
      Renderscanline(pixels.data(), 0, row, width);
    }
    return Scanout();
  };
  const pc::ScanOut table = draw(0);
  const pc::ScanOut pixelWay = draw(1);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(Pixel(table, x, y), Pixel(pixelWay, x, y)) << x << "," << y;
  }
}

// Posterize 2 after a dither turns every pixel black or white: white exactly where the
// dithered component reaches 128.
struct DitherCase {
  const char* name;
  int16_t orderedDither, randomDither;
  int value;
};

// The white cells of each 4 x 4 tile, worked out by hand from the matrix: the component
// moves by (matrix value, held to 2..15) * dither / 16 - half the dither rounded down,
// unless it lies within a quarter of the dither of either end.
struct TileCase {
  const char* name;
  int16_t orderedDither;
  int value;
  const char* white[4];
};

TEST_F(RenderTest, OrderedDitherTiles) {
  const TileCase cases[] = {
      {"16 at 127: white from matrix value 9", 16, 127, {"0101", "1010", "0101", "1010"}},
      {"40 at 128: white from matrix value 8", 40, 128, {"0101", "1010", "0101", "1110"}},
      {"256 at 64: within a quarter of black", 256, 64, {"0000", "0000", "0000", "0000"}},
      {"256 at 65: white from matrix value 12", 256, 65, {"0101", "0000", "0101", "1000"}},
      {"256 at 190: black up to matrix value 4", 256, 190, {"0101", "1111", "0101", "1111"}},
      {"256 at 191: within a quarter of white", 256, 191, {"1111", "1111", "1111", "1111"}},
      {"-5 at 127: moves the other way, black from matrix value 10", -5, 127, {"1010", "0101", "1010", "0111"}},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSettings settings;
    settings.orderedDither = c.orderedDither;
    settings.posterize = 2;
    Start({{c.value, c.value, c.value}, {0, 0, 0}}, settings);
    for (uint16_t row = 0; row < 4; ++row) Render(row, 0);
    Expect(0, 4, [&](int x, int y) { return Fixed16(c.white[y % 4][x % 4] == '1' ? 15 : 0); }, c.name);
  }
}

TEST_F(RenderTest, OrderedDitherStepsAtTheMatrixEnds) {
  // 16: matrix value 1 acts as 2 (d = -6) and 16 as 15 (d = +7).
  ViewSettings settings;
  settings.orderedDither = 16;
  settings.posterize = 2;
  Start({{133, 133, 133}, {121, 121, 121}}, settings);
  for (uint16_t row = 0; row < 4; ++row) Render(row, 0);
  for (uint16_t row = 4; row < 8; ++row) Render(row, 1);
  // 133 - 6 = 127 is black only where the matrix holds 1 or 2; 121 + 7 = 128 is white
  // only where it holds 15 or 16.
  Expect(0, 4, [](int x, int y) { return Fixed16(matrix[y % 4][x % 4] <= 2 ? 0 : 15); }, "133");
  Expect(4, 4, [](int x, int y) { return Fixed16(matrix[y % 4][x % 4] >= 15 ? 15 : 0); }, "121");
}

TEST_F(RenderTest, OrderedDitherSparesComponentsNearBothEnds) {
  // 40: threshold 10. In 256 colours the map cell changes at multiples of 16, so a pixel
  // leaves black (or white) exactly where the dither carries it over a cell edge.
  ViewSettings settings;
  settings.orderedDither = 40;
  Start({{10, 10, 10}, {11, 11, 11}, {245, 245, 245}, {244, 244, 244}}, settings, VGA256);
  for (uint16_t row = 0; row < 16; ++row) Render(row, static_cast<uint8_t>(row / 4));
  const Rgb black = Shown(0, 0, 0), white = Shown(63, 63, 63);
  auto step = [](int x, int y) { return std::clamp(matrix[y % 4][x % 4], 2, 15) * 40 / 16 - 20; };
  const pc::ScanOut scanout = Scanout();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(Pixel(scanout, x, y), black) << "10 at " << x << "," << y;
      EXPECT_EQ(Pixel(scanout, x, y + 4) == black, 11 + step(x, y) < 16) << "11 at " << x << "," << y;
      EXPECT_EQ(Pixel(scanout, x, y + 8), white) << "245 at " << x << "," << y;
      EXPECT_EQ(Pixel(scanout, x, y + 12) == white, 244 + step(x, y) >= 240) << "244 at " << x << "," << y;
    }
  }
}

TEST_F(RenderTest, RandomDitherAddsNoiseAlongTheRow) {
  const DitherCase cases[] = {
      {"256 at 128", 0, 256, 128}, {"256 at 64: not dithered", 0, 256, 64}, {"7 at 126", 0, 7, 126},
      {"-5 at 123", 0, -5, 123},   {"-32768 at 100", 0, -32768, 100},     {"ordered and random", 8, 8, 127},
  };
  for (const DitherCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSettings settings;
    settings.orderedDither = c.orderedDither;
    settings.randomDither = c.randomDither;
    settings.posterize = 2;
    Start({{c.value, c.value, c.value}}, settings);
    for (uint16_t row = 0; row < 3; ++row) Render(row, 0);
    const int threshold = (c.orderedDither + c.randomDither) >> 2;
    Expect(0, 3, [&](int x, int y) {
      int v = c.value;
      auto inRange = [&] { return v > threshold && 255 - threshold > v; };
      if (c.orderedDither != 0 && inRange()) {
        v += std::clamp(matrix[y % 4][x % 4], 2, 15) * c.orderedDither / 16 - (c.orderedDither >> 1);
      }
      const int noise = noiseTable[(noiseTable[y] + x) % 256] % c.randomDither - (c.randomDither >> 1);
      if (inRange()) v += noise;
      return Fixed16(v >= 128 ? 15 : 0);
    }, c.name);
  }
}

TEST_F(RenderTest, HalftoneThresholdsFollowTheMatrix) {
  // Thresholds by matrix value 1 .. 16.
  constexpr int thresholds[17] = {0, 32, 32, 47, 63, 79, 95, 111, 127, 127, 127, 193, 193, 207, 223, 223, 223};
  ViewSettings settings;
  settings.halftone = 1;
  Start({{127, 0, 200}, {32, 31, 223}}, settings);
  for (uint16_t row = 0; row < 4; ++row) Render(row, 0);
  for (uint16_t row = 4; row < 8; ++row) Render(row, 1);
  // Each component becomes 0 or 255 on its own: magenta, blue or black here.
  Expect(0, 4, [&](int x, int y) {
    const int t = thresholds[matrix[y % 4][x % 4]];
    if (127 >= t) return Fixed16(13);
    return Fixed16(200 >= t ? 9 : 0);
  }, "(127, 0, 200)");
  // (32, 31, 223): red white only at thresholds 32, blue everywhere.
  Expect(4, 4, [&](int x, int y) { return Fixed16(thresholds[matrix[y % 4][x % 4]] == 32 ? 13 : 9); },
         "(32, 31, 223)");
}

TEST_F(RenderTest, PosterizeLevels) {
  const struct {
    int16_t levels;
    int value;
    int entry;  // of the 16-colour palette, which holds every level shown here
  } cases[] = {
      {4, 62, 0}, {4, 63, 8}, {4, 126, 8}, {4, 127, 7}, {4, 190, 7}, {4, 191, 15},
      {3, 84, 0}, {3, 170, 15}, {2, 127, 0}, {2, 128, 15}, {5, 127, 0}, {5, 128, 15}, {-1, 128, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "posterize " << c.levels << " at " << c.value);
    ViewSettings settings;
    settings.posterize = c.levels;
    Start({{c.value, c.value, c.value}}, settings);
    Render(0, 0);
    Render(1, 0);
    Expect(0, 2, [&](int, int) { return Fixed16(c.entry); }, "posterized");
  }
}

TEST_F(RenderTest, TransparentPixelsKeepTheScreen) {
  for (int fixed = 0; fixed < 2; ++fixed) {
    SCOPED_TRACE(fixed ? "fixed palette" : "picture colours");
    const Rgb red = Starttransparent(fixed != 0);
    uint8_t fill[width];
    std::fill(std::begin(fill), std::end(fill), uint8_t{12});  // some other register
    for (int16_t y = 0; y < 4; ++y) Writescanline(0, width - 1, y, fill);
    const Rgb background = Pixel(Scanout(), 0, 0);

    std::vector<uint8_t> pixels(width, 1);
    for (int x = 0; x < width; x += 2) pixels[x] = 2;
    Renderscanline(pixels.data(), 0, 0, width);
    graphicControl.transparentFlag = false;
    Renderscanline(pixels.data(), 0, 1, width);
    const Rgb white = fixed ? Fixed16(15) : Rgb{255, 255, 255};
    Expect(0, 1, [&](int x, int) { return x % 2 == 0 ? red : background; }, "transparent");
    Expect(1, 1, [&](int x, int) { return x % 2 == 0 ? red : white; }, "flag off");
  }
}

// Transparent pixels alone, at the ends of eight-pixel groups, filling a whole group and
// part of the next, and in the columns after the last whole group.
TEST_F(RenderTest, TransparentPixelsAnywhereInAWideRowKeepTheScreen) {
  const Rgb red = Starttransparent(false);
  constexpr int wide = 37;
  visibleRight = wide - 1;
  uint8_t fill[wide];
  std::fill(std::begin(fill), std::end(fill), uint8_t{12});
  Writescanline(0, wide - 1, 0, fill);
  const Rgb background = Pixel(Scanout(), 0, 0);
  std::vector<uint8_t> pixels(wide, 2);
  const std::vector<int> transparent = {0, 7, 8, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 33, 36};
  for (int x : transparent) pixels[static_cast<size_t>(x)] = 1;
  Renderscanline(pixels.data(), 0, 0, wide);
  const pc::ScanOut scanout = Scanout();
  for (int x = 0; x < wide; ++x) {
    const bool kept = std::find(transparent.begin(), transparent.end(), x) != transparent.end();
    EXPECT_EQ(Pixel(scanout, x, 0), kept ? background : red) << x;
  }
}

TEST_F(RenderTest, TransparentPixelsKeepEachScreenRowOfAScaledRow) {
  for (int fixed = 0; fixed < 2; ++fixed) {
    SCOPED_TRACE(fixed ? "fixed palette" : "picture colours");
    const Rgb red = Starttransparent(fixed != 0);
    for (int y = 0; y < rowMapSize; ++y) displayGeometry.rowMap[y] = static_cast<uint16_t>(y / 3);
    // Three different backgrounds on the three screen rows of picture row 0.
    const uint8_t backgrounds[3] = {9, 10, 12};
    for (int16_t y = 0; y < 3; ++y) {
      uint8_t fill[width];
      std::fill(std::begin(fill), std::end(fill), backgrounds[y]);
      Writescanline(0, width - 1, y, fill);
    }
    const pc::ScanOut before = Scanout();
    std::vector<uint8_t> pixels(width, 1);
    for (int x = 0; x < width; x += 3) pixels[x] = 2;
    Renderscanline(pixels.data(), 0, 0, width);
    Expect(0, 3, [&](int x, int y) { return x % 3 == 0 ? red : Pixel(before, x, y); }, "kept");
    EXPECT_EQ(lastRenderedScreenRow, 2);
  }
}

TEST_F(RenderTest, ScaledRowsFindTheirScreenRows) {
  Start({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}});
  for (int y = 0; y < rowMapSize; ++y) displayGeometry.rowMap[y] = static_cast<uint16_t>(y / 2);
  Render(0, 1);
  Render(8, 2);
  EXPECT_EQ(lastRenderedRow, 8);
  EXPECT_EQ(lastRenderedScreenRow, 17);
  // The second interlace pass starts lower again: the search restarts at the top.
  Render(4, 3);
  EXPECT_EQ(lastRenderedRow, 4);
  EXPECT_EQ(lastRenderedScreenRow, 9);
  const Rgb black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
  Expect(0, 2, [&](int, int) { return red; }, "row 0");
  Expect(2, 6, [&](int, int) { return black; }, "rows not drawn");
  Expect(8, 2, [&](int, int) { return white; }, "row 4");
  Expect(16, 2, [&](int, int) { return blue; }, "row 8");

  // Rows whose screen rows lie below the visible range draw nothing and move nothing.
  visibleBottom = 100;
  Render(60, 3);
  EXPECT_EQ(lastRenderedRow, 4);
  EXPECT_EQ(lastRenderedScreenRow, 9);
  Expect(120, 2, [&](int, int) { return black; }, "below the range");
  // A first row beyond the start mark of 10000 is not drawn either.
  Startimage();
  Render(10001, 3);
  EXPECT_EQ(lastRenderedRow, 10000);
}

TEST_F(RenderTest, ColumnsComeThroughTheColumnMap) {
  Start({{0, 0, 0}, {255, 0, 0}, {0, 0, 255}});
  gifImage.imageLeft = 10;
  for (int x = 0; x < width; ++x) displayGeometry.columnMap[x] = static_cast<uint16_t>(10 + x / 2);
  std::vector<uint8_t> pixels(width / 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(1 + i % 2);
  Renderscanline(pixels.data(), 10, 0, static_cast<uint16_t>(pixels.size()));
  Expect(0, 1, [](int x, int) { return (x / 2) % 2 == 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; }, "doubled");
}

TEST_F(RenderTest, PictureColoursDrawThroughTheDarkestExchange) {
  Start({{255, 255, 255}, {90, 0, 0}, {0, 90, 0}, {0, 0, 0}}, {}, VGA256);
  EXPECT_EQ(fixedPalette, 0);
  for (uint16_t row = 0; row < 4; ++row) Render(row, static_cast<uint8_t>(row));
  const Rgb shown[4] = {Shown(63, 63, 63), Shown(22, 0, 0), Shown(0, 22, 0), Shown(0, 0, 0)};
  Expect(0, 4, [&](int, int y) { return shown[y]; }, "picture colours");
}

// With no colour exchanged the map starts as the identity, but entries beyond the colour
// count keep earlier images' values: a row holding such an index still goes through them.
TEST_F(RenderTest, PictureColoursBeyondTheCountKeepTheirEarlierMapping) {
  Start({{0, 0, 0}, {90, 0, 0}, {0, 90, 0}, {0, 0, 90}}, {}, VGA256);
  colorRemap[9] = 2;  // left by an earlier image
  std::vector<uint8_t> pixels(width);
  for (int x = 0; x < width; ++x) pixels[x] = static_cast<uint8_t>(x % 4);
  Renderscanline(pixels.data(), 0, 0, width);
  pixels[5] = 9;
  Renderscanline(pixels.data(), 0, 1, width);
  const Rgb shown[4] = {Shown(0, 0, 0), Shown(22, 0, 0), Shown(0, 22, 0), Shown(0, 0, 22)};
  Expect(0, 2, [&](int x, int y) { return y == 1 && x == 5 ? shown[2] : shown[x % 4]; }, "remapped");
}

}  // namespace
