/*
 * Checks with tables of sizes where a 4:3 picture lands in a window and in a terminal's grid of
 * cells. Each case compares position and size together, so rounding and centring are both pinned
 * down.
 */
#include <gtest/gtest.h>

#include "host/terminal/screen_layout.h"
#include "host/window/view.h"

namespace frontend {
namespace {

TEST(ViewArea, EveryModeOnA43Tube) {
  struct Case {
    const char* name;
    int windowWidth, windowHeight, baseWidth, baseHeight;
    bool integer;
    ViewRect expected;
  };
  // In the first case 1440 / 640 and 1080 / 480 are both 2.25, cut to 2 for whole scaling: 1280 x
  // 960, with the spare 160 and 120 pixels halved into margins of 80 and 60.
  const Case cases[] = {
      {"640 x 480 twice", 1440, 1080, 640, 480, true, {80, 60, 1280, 960}},
      {"320 x 200 four times across", 1440, 1080, 320, 240, true, {80, 60, 1280, 960}},
      {"text 720 x 400 twice", 1440, 1080, 720, 540, true, {0, 0, 1440, 1080}},
      {"360 x 480 four times across", 1440, 1080, 360, 270, true, {0, 0, 1440, 1080}},
      {"smaller than one whole size: the largest fit", 600, 500, 640, 480, true, {0, 25, 600, 450}},
      {"smooth: the largest fit", 1440, 1080, 640, 480, false, {0, 0, 1440, 1080}},
      {"a wide window: pillars", 1920, 1080, 640, 480, false, {240, 0, 1440, 1080}},
      {"a tall window: bars", 800, 1000, 640, 480, false, {0, 200, 800, 600}},
      {"a window of one pixel", 1, 1, 640, 480, true, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ViewArea(c.windowWidth, c.windowHeight, c.baseWidth, c.baseHeight, c.integer), c.expected);
  }
}

TEST(PictureArea, FourThirdsInCells) {
  struct Case {
    const char* name;
    int columns, rows, cellWidth, cellHeight;
    CellRect expected;
  };
  // 25 rows of height 2 are 50 units, and 50 * 4 / 3 gives 66 whole columns, leaving 14 to split
  // into 7 each side.
  const Case cases[] = {
      {"80 x 25 of unknown cells (1 x 2)", 80, 25, 1, 2, {7, 0, 66, 25}},
      {"a wide terminal", 200, 50, 1, 2, {33, 0, 133, 50}},
      {"a narrow terminal", 40, 50, 1, 2, {0, 17, 40, 15}},
      {"kitty's 9 x 20 cells", 100, 30, 9, 20, {6, 0, 88, 30}},
      {"no room", 0, 0, 1, 2, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PictureArea(c.columns, c.rows, c.cellWidth, c.cellHeight), c.expected);
  }
}

}  // namespace
}  // namespace frontend
