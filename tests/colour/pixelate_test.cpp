/*
 * Paints known patterns straight onto the screen, runs Pixelate and compares the scan-out with the
 * blocks expected. No picture is decoded: Start fills in the palette, image and geometry globals
 * that the effect depends on, so it must come before Paint, and Paint before Pixelate. The tests
 * cover the block size, the averaging, and the conditions under which the screen must stay as it
 * was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "colour/adjust.h"
#include "colour/colour_machine.h"
#include "colour/palette.h"
#include "colour/pixelate.h"
#include "gif/display.h"
#include "gif/geometry.h"

namespace {

using colour_testing::ColourMachineTest;
using colour_testing::Fixed16;
using colour_testing::Pixel;
using colour_testing::Rgb;
using pc::AdapterKind;

constexpr uint8_t black = 0, grey85 = 8, grey170 = 7, white = 15;  // in both fixed palettes

class PixelateTest : public ColourMachineTest {
 protected:
  // The mode with the fixed palette, a whole-screen picture of 100 x 100 displayed on
  // the whole screen, and pixelation blocks across.
  void Start(AdapterKind adapter, int16_t type, int16_t pixelation) {
    Enter(adapter, type);
    // Set before Initpalette, since a nonzero pixelation is what makes it choose the fixed palette
    // in these modes.
    viewSettings.pixelation = pixelation;
    const std::vector<uint8_t> table = colour_testing::Table({{0, 0, 0}, {255, 255, 255}});
    Adjustcolors(table.data(), 2);
    Initpalette(table.data(), 2);
    gifPicture.pictureWidth = gifPicture.pictureHeight = 100;
    // The image fills the picture exactly; a shift or a shortfall of one pixel is enough for
    // Pixelate to leave the screen alone.
    gifImage.imageLeft = gifImage.imageTop = 0;
    gifImage.imageWidth = gifImage.imageHeight = 100;
    DisplayGeometry& geometry = displayGeometry;
    geometry.displayLeft = geometry.displayTop = 0;
    geometry.displayWidth = screenWidth;
    geometry.displayHeight = screenHeight;
    // Shape of a pixel on a 4:3 screen: 1.0 at 640 x 480, about 0.83 at 320 x 200 and 0.73 at 640
    // x 350. A block 8 wide at 320 x 200 is thus 8 * 0.83 = 6 rows high.
    geometry.screenPixelAspect = static_cast<float>(screenHeight * 1.3333334F / screenWidth);
  }

  // Paints the screen with colour(x, y).
  template <typename Colour>
  void Paint(Colour colour) {
    // Each row is built in the shared screenLine buffer, and the right edge passed to
    // Writescanline is inclusive.
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) screenLine[x] = colour(x, y);
      Writescanline(0, static_cast<int16_t>(screenWidth - 1), static_cast<int16_t>(y), screenLine);
    }
  }

  // The colour of a fixed-palette index on this screen.
  Rgb Shown(uint8_t index) const {
    // Hides colour_testing::Shown inside this class: it takes a palette index, not components, and
    // follows whichever fixed palette the mode loaded.
    return {hardwareColors[index][0], hardwareColors[index][1], hardwareColors[index][2]};
  }
};

struct SizeCase {
  const char* name;
  AdapterKind adapter;
  int16_t type;
  int16_t pixelation;
  int blockWidth, blockHeight;
};

// The two cases with 2 blocks across use a rectangle as high as the screen, so there the block
// width alone decides the result.
TEST_F(PixelateTest, BlocksHaveTheSizeOfTheScreenShape) {
  const SizeCase cases[] = {
      {"640 x 480, 40 blocks", AdapterKind::vga, VGA16, 40, 16, 16},
      {"320 x 200, 40 blocks", AdapterKind::vga, VGA256, 40, 8, 6},
      {"640 x 350, 1000 blocks: height raised to 3", AdapterKind::ega, EGA, 1000, 4, 3},
      {"640 x 480, 32767 blocks: width raised to 3", AdapterKind::vga, VGA16, 32767, 3, 3},
      {"pixelation 1 acts as 2", AdapterKind::vga, VGA16, 1, 320, 480},
      {"pixelation -5 acts as 2", AdapterKind::vga, VGA256, -5, 160, 200},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.adapter, c.type, c.pixelation);
    // A white rectangle of exactly one block stays white and spreads nowhere.
    Paint([&](int x, int y) { return x < c.blockWidth && y < c.blockHeight ? white : black; });
    Pixelate();
    // Pixelate stores the raised value back in the settings, so -5 is at least 2 afterwards.
    EXPECT_GE(viewSettings.pixelation, 2);
    const pc::ScanOut scanout = Scanout();
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        const bool inside = x < c.blockWidth && y < c.blockHeight;
        // ASSERT stops at the first wrong pixel. A block one column too wide would mix black into
        // the white and show here.
        ASSERT_EQ(Pixel(scanout, x, y), Shown(inside ? white : black)) << x << "," << y;
      }
    }
  }
}

TEST_F(PixelateTest, BlocksTakeTheirAverageColour) {
  Start(AdapterKind::vga, VGA16, 40);
  // Left half of the screen: a black and white checkerboard averaging grey 127, which
  // the maps draw as a checkerboard of greys 85 and 170. Right half: 85 and 170 in
  // vertical stripes, averaging 127 as well.
  Paint([](int x, int y) {
    // 640 / 40 makes blocks 16 wide, so the halves meet at a block edge, 20 blocks in, and no
    // block averages both patterns.
    if (x < 320) return (x + y) % 2 == 0 ? black : white;
    return x % 2 == 0 ? grey85 : grey170;
  });
  Pixelate();
  const pc::ScanOut scanout = Scanout();
  // An odd step visits even and odd rows alike, so both phases of the checkerboard are checked
  // without reading every row.
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(Pixel(scanout, x, y), Fixed16((x + y) % 2 == 0 ? grey85 : grey170)) << x << "," << y;
    }
  }
}

TEST_F(PixelateTest, LeavesPicturesThatAreNotWholeScreens) {
  const struct {
    const char* name;
    void (*change)();
  } cases[] = {
      {"pixelation off", [] { viewSettings.pixelation = 0; }},
      {"image moved right", [] { gifImage.imageLeft = 1; }},
      {"image moved down", [] { gifImage.imageTop = 1; }},
      {"image narrower", [] { gifImage.imageWidth = 99; }},
      {"image shorter", [] { gifImage.imageHeight = 99; }},
      {"displayed picture smaller than a block", [] { displayGeometry.displayHeight = 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts afresh for each case, which restores the fields the previous change altered.
    Start(AdapterKind::vga, VGA256, 40);
    c.change();
    // A block of 8 x 6 would hold 16 white pixels in 48 and average 85, so any pixelation would
    // destroy this pattern.
    Paint([](int x, int y) { return (x + 2 * y) % 3 == 0 ? white : black; });
    Pixelate();
    const pc::ScanOut scanout = Scanout();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(Pixel(scanout, x, y), Shown((x + 2 * y) % 3 == 0 ? white : black)) << x << "," << y;
      }
    }
  }
}

}  // namespace
