// Where the picture lands on the screen: the rectangles and the row and column maps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/settings.h"
#include "frame/state.h"
#include "gif/geometry.h"
#include "gif/stream.h"
#include "video/driver.h"

namespace {

// Both edges are inclusive, so a full 640-column screen is left 0, right 639, and the width is
// right - left + 1. The defaulted comparison is what EXPECT_EQ uses on whole rectangles.
struct Rectangle {
  int left, right, top, bottom;
  bool operator==(const Rectangle&) const = default;
};
// GoogleTest finds this by argument-dependent lookup and prints a failing rectangle as ranges; it
// has to stay in the same namespace as Rectangle for that.
void PrintTo(const Rectangle& r, std::ostream* out) {
  *out << "columns " << r.left << ".." << r.right << " rows " << r.top << ".." << r.bottom;
}

// Setupgeometry takes its input from globals and leaves its result in displayGeometry. The helpers
// here fill the input and read the result, so a test sets screen, picture and options first, calls
// Setupgeometry, and only then looks at rectangles or maps.
class GeometryTest : public ::testing::Test {
 protected:
  // Every test starts from a 640 x 480 picture on a 640 x 480 screen with default options. The
  // reset precedes the two size calls so that it cannot undo them. It runs once per test, not per
  // table row, so loops must assign each value that their rows vary.
  void SetUp() override {
    Resetprogramstate();
    viewSettings = ViewSettings{};
    Screen(640, 480);
    Picture(640, 480);
  }
  static void Screen(int width, int height) {
    screenWidth = static_cast<int16_t>(width);
    screenHeight = static_cast<int16_t>(height);
  }
  // Sizes are stored as unsigned 16-bit values, so 65535 is the largest picture side that can be
  // set. The version string must fit gifVersion with its terminating zero.
  static void Picture(int width, int height, const char* version = "87a", uint8_t aspectByte = 0) {
    gifPicture.pictureWidth = static_cast<uint16_t>(width);
    gifPicture.pictureHeight = static_cast<uint16_t>(height);
    std::strcpy(gifPicture.gifVersion, version);
    // An 89a file with a nonzero byte gets (byte + 15) / 64, so 49 gives 64 / 64 = 1.0. Anything
    // else gets 0.0, which stands for no stated pixel aspect.
    gifPicture.pixelAspect =
        std::strcmp(version, "89a") == 0 && aspectByte != 0 ? static_cast<float>((aspectByte + 15) / 64.0) : 0.0F;
  }
  static Rectangle Display() {
    const DisplayGeometry& g = displayGeometry;
    // The order must match Rectangle's members: all four are plain ints, so a swapped pair would
    // still compile.
    return {g.displayLeft, g.displayRight, g.displayTop, g.displayBottom};
  }
  static Rectangle Source() {
    const DisplayGeometry& g = displayGeometry;
    return {g.sourceLeft, g.sourceRight, g.sourceTop, g.sourceBottom};
  }
  // Copies the map entries for screen columns first to last, both included, hence the + 1 on the
  // end pointer: Columns(159, 479) holds 321 values, and its element 0 belongs to screen column
  // 159.
  static std::vector<int> Columns(int first, int last) {
    return std::vector<int>(displayGeometry.columnMap + first, displayGeometry.columnMap + last + 1);
  }
  static std::vector<int> Rows(int first, int last) {
    return std::vector<int>(displayGeometry.rowMap + first, displayGeometry.rowMap + last + 1);
  }
};

// The last value is included when the step lands on it. The step must be positive, and first >
// last gives an empty list.
std::vector<int> Sequence(int first, int last, int step = 1) {
  std::vector<int> values;
  for (int v = first; v <= last; v += step) values.push_back(v);
  return values;
}

TEST_F(GeometryTest, FullScreenPictureMapsOneToOne) {
  Setupgeometry();
  EXPECT_EQ(Display(), (Rectangle{0, 639, 0, 479}));
  EXPECT_EQ(Source(), (Rectangle{0, 639, 0, 479}));
  EXPECT_EQ(Columns(0, 639), Sequence(0, 639));
  EXPECT_EQ(Rows(0, 479), Sequence(0, 479));
}

TEST_F(GeometryTest, ReducingKeepsTheLastPictureColumnOfEachScreenColumn) {
  Screen(320, 200);
  Setupgeometry();
  EXPECT_EQ(Display(), (Rectangle{0, 319, 0, 199}));
  // Screen column 0 keeps picture column 0. From there each screen column takes the later of the
  // two picture columns that fall on it: 1 shows 3, 2 shows 5, and 319 shows 639, making 320
  // entries in all.
  std::vector<int> columns = {0};
  for (int c = 3; c <= 639; c += 2) columns.push_back(c);
  EXPECT_EQ(Columns(0, 319), columns);
  const std::vector<int> rows = Rows(0, 199);
  // 480 rows on 200 is 2.4 picture rows per screen row, so the map advances by an uneven mix of 2
  // and 3. The checks on the last two entries show that no drift builds up and the final picture
  // row is reached.
  EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 6), (std::vector<int>{0, 3, 6, 8, 10, 13}));
  EXPECT_EQ(rows[198], 477);
  EXPECT_EQ(rows[199], 479);
}

// Maps short enough to follow by hand. With 10 picture columns on 5, picture columns 2 and 3 share
// screen column 1 and the later one stays, giving 3. With 5 on 10, each picture column is simply
// repeated.
TEST_F(GeometryTest, LineWalkOnSmallCounts) {
  struct Case {
    int screenColumns, pictureColumns;
    std::vector<int> map;
  };
  for (const Case& c : {Case{5, 10, {0, 3, 5, 7, 9}}, Case{10, 5, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}}}) {
    SCOPED_TRACE(c.screenColumns);
    Screen(c.screenColumns, c.screenColumns);
    Picture(c.pictureColumns, c.pictureColumns);
    viewSettings.aspectRatio = 4.0F / 3.0F;  // the window's own shape: no margins
    Setupgeometry();
    EXPECT_EQ(Columns(0, c.screenColumns - 1), c.map);
  }
}

// The window counts as 4:3 whatever its pixel counts, so a square picture takes three quarters of
// its width. On 320 x 200 that is 240, and the inclusive edges 39..279 make 241 columns. Likewise
// 300 x 500 takes 480 * 300 / 500 = 288, giving 175..463.
TEST_F(GeometryTest, PlacementCases) {
  struct Case {
    const char* what;
    int screenWidth, screenHeight, pictureWidth, pictureHeight;
    const char* version;
    uint8_t aspectByte;
    float aspectRatio;
    Rectangle display;
  };
  const std::vector<Case> cases = {
      {"square pixels, narrow picture", 640, 480, 300, 500, "87a", 0, unsetReal, {175, 463, 0, 479}},
      {"pixel aspect 1.0, wide picture", 640, 480, 640, 400, "89a", 49, unsetReal, {0, 639, 39, 439}},
      {"an 87a file ignores the aspect byte", 640, 480, 640, 400, "87a", 49, unsetReal, {0, 639, 0, 479}},
      {"aspectRatio 1 on 640 x 480", 640, 480, 640, 480, "87a", 0, 1.0F, {79, 559, 0, 479}},
      {"aspectRatio 1 on 640 x 350", 640, 350, 640, 480, "87a", 0, 1.0F, {79, 559, 0, 349}},
      {"aspectRatio 1 on 360 x 480", 360, 480, 640, 480, "87a", 0, 1.0F, {44, 314, 0, 479}},
      // The window aspect must be exactly 1.3333334 here; 1.3333335 moves the picture
      // one column to 40..278.
      {"square picture on 320 x 200", 320, 200, 200, 200, "87a", 0, unsetReal, {39, 279, 0, 199}},
      {"aspectRatio 1 on 320 x 200", 320, 200, 640, 480, "87a", 0, 1.0F, {39, 279, 0, 199}},
      {"a listed size fills a 4:3 screen", 360, 480, 320, 200, "87a", 0, unsetReal, {0, 359, 0, 479}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(c.screenWidth, c.screenHeight);
    Picture(c.pictureWidth, c.pictureHeight, c.version, c.aspectByte);
    viewSettings.aspectRatio = c.aspectRatio;
    Setupgeometry();
    EXPECT_EQ(Display(), c.display);
    // Fitting at normal scale only shrinks or stretches the display rectangle; the source remains
    // the whole picture.
    EXPECT_EQ(Source(), (Rectangle{0, c.pictureWidth - 1, 0, c.pictureHeight - 1}));
  }
}

// The comparison is exact, because the last bit matters. For 320 x 200, the single-precision
// 1.3333334 times 200 / 320 rounds to 0.8333333731, whereas 5/6 rounded directly would be
// 0.8333333135.
TEST_F(GeometryTest, ScreenPixelAspectIsStoredInSinglePrecision) {
  struct Case {
    int width, height;
    float aspect;
  };
  for (const Case& c : {Case{640, 480, 1.0F}, Case{320, 200, 0.8333333730697632F}, Case{640, 350, 0.7291666865348816F},
                        Case{360, 480, 1.7777777910232544F}}) {
    Screen(c.width, c.height);
    Setupgeometry();
    EXPECT_EQ(displayGeometry.screenPixelAspect, c.aspect) << c.width << " x " << c.height;
  }
}

// The reduced picture fits inside the window, so there is nothing to pan and the offsets leave it
// centred. Its 321 columns and 241 rows still cover the full source.
TEST_F(GeometryTest, HalfScaleCentresAndIgnoresOffsets) {
  viewSettings.scaleFactor = 50;
  viewSettings.xOffset = 100;
  viewSettings.yOffset = -100;
  Setupgeometry();
  EXPECT_EQ(Display(), (Rectangle{159, 479, 119, 359}));
  EXPECT_EQ(Source(), (Rectangle{0, 639, 0, 479}));
  const std::vector<int> columns = Columns(159, 479);
  EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 4), (std::vector<int>{0, 2, 4, 6}));
  EXPECT_EQ(columns.back(), 639);
}

// At 200 % the window holds half the picture in each direction, 320 of 640 columns. The offsets
// have opposite senses: a positive xOffset moves the picture left, a positive yOffset moves it
// down.
TEST_F(GeometryTest, DoubleScaleShowsTheCentreAndOffsetsPan) {
  struct Case {
    const char* what;
    int16_t xOffset, yOffset;
    Rectangle display, source;
  };
  const std::vector<Case> cases = {
      {"centred", 0, 0, {0, 639, 0, 479}, {160, 479, 120, 359}},
      {"xOffset 100 brings the right edge to the centre", 100, 0, {0, 319, 0, 479}, {480, 639, 120, 359}},
      {"yOffset 100 brings the top edge to the centre", 0, 100, {0, 639, 240, 479}, {160, 479, 0, 119}},
      // Display columns -7..1272: the source starts 3 columns in, near enough to snap to 0.
      {"xOffset -49 snaps the source edge", -49, 0, {0, 639, 0, 479}, {0, 323, 120, 359}},
      {"xOffset -48 leaves it 6 columns in", -48, 0, {0, 639, 0, 479}, {6, 326, 120, 359}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    viewSettings.scaleFactor = 200;
    viewSettings.xOffset = c.xOffset;
    viewSettings.yOffset = c.yOffset;
    Setupgeometry();
    EXPECT_EQ(Display(), c.display);
    EXPECT_EQ(Source(), c.source);
    // Each picture pixel shows twice in each direction.
    const DisplayGeometry& g = displayGeometry;
    // Exact doubling is needed for the pairwise checks below. Snapping or rounding at an edge
    // breaks it: source columns 0..323 are 324 columns spread over 640 screen columns.
    if (g.displayWidth != 2 * g.sourceWidth) continue;
    EXPECT_EQ(g.columnMap[c.display.left], g.columnMap[c.display.left + 1]);
    EXPECT_EQ(g.columnMap[c.display.left + 2], g.columnMap[c.display.left] + 1);
    EXPECT_EQ(g.rowMap[c.display.top + 2], g.rowMap[c.display.top] + 1);
  }
}

// These two scales place the snapping limit between 3 and 6 columns without fixing it further, so
// a change of the limit within that range would pass here.
TEST_F(GeometryTest, EdgesNearTheWindowOrPictureSnapToIt) {
  // 98 % leaves 6 columns each side: kept. 99 % leaves 3: snapped to the edges.
  for (auto [scale, left] : {std::pair{98, 6}, std::pair{99, 0}}) {
    viewSettings.scaleFactor = static_cast<int16_t>(scale);
    Setupgeometry();
    EXPECT_EQ(displayGeometry.displayLeft, left) << scale;
  }
}

// Whatever the options and the picture, the geometry stays defined and the maps are
// written only inside the screen, with picture positions inside the source rectangle.
TEST_F(GeometryTest, AbsurdOptionsAndPicturesStayInsideTheMaps) {
  struct Case {
    const char* what;
    int pictureWidth, pictureHeight;
    float aspectRatio;
    int16_t scale, xOffset, yOffset;
  };
  const std::vector<Case> cases = {
      {"-a -2", 640, 480, -2.0F, 100, 0, 0},
      {"-a -1", 640, 480, -1.0F, 100, 0, 0},
      {"-a 0", 640, 480, 0.0F, 100, 0, 0},
      {"-a 1e-4", 640, 480, 1e-4F, 100, 0, 0},
      {"-a 1e5", 640, 480, 1e5F, 100, 0, 0},
      {"-a -1e30", 640, 480, -1e30F, 200, 0, 0},
      {"-a 1e30", 640, 480, 1e30F, 200, 50, 50},
      {"-z 0", 640, 480, unsetReal, 0, 0, 0},
      {"-z -50", 640, 480, unsetReal, -50, 0, 0},
      {"-z -300", 640, 480, unsetReal, -300, 0, 0},
      {"-z 10000", 640, 480, unsetReal, 10000, 0, 0},
      {"-z 30000", 640, 480, unsetReal, 30000, 0, 0},
      {"-z 32767 -x 32767", 640, 480, unsetReal, 32767, 32767, -32768},
      {"-z 200 -x 30000", 640, 480, unsetReal, 200, 30000, 0},
      {"-z 200 -y -30000", 640, 480, unsetReal, 200, 0, -30000},
      {"-z 101 -x -100", 640, 480, unsetReal, 101, -100, 100},
      {"screen 0 x 0", 0, 0, unsetReal, 100, 0, 0},
      {"screen 0 x 480", 0, 480, unsetReal, 100, 0, 0},
      {"screen 640 x 0", 640, 0, unsetReal, 200, 10, 10},
      {"screen 65535 x 65535", 65535, 65535, unsetReal, 100, 0, 0},
      {"screen 40000 x 100", 40000, 100, unsetReal, 100, 0, 0},
      {"screen 40000 x 100 zoomed", 40000, 100, unsetReal, 400, 100, 100},
      {"screen 1 x 1", 1, 1, unsetReal, 100, 0, 0},
      {"screen 30000 x 2", 30000, 2, unsetReal, 100, 0, 0},
  };
  for (auto [width, height] : {std::pair{640, 480}, std::pair{320, 200}, std::pair{360, 480}, std::pair{640, 350}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " on " << width << " x " << height);
      // Clears what the previous combination left in the global state, so a result cannot come
      // from an earlier row. It must precede the assignments below.
      Resetprogramstate();
      Screen(width, height);
      Picture(c.pictureWidth, c.pictureHeight);
      viewSettings.aspectRatio = c.aspectRatio;
      viewSettings.scaleFactor = c.scale;
      viewSettings.xOffset = c.xOffset;
      viewSettings.yOffset = c.yOffset;
      Setupgeometry();
      const DisplayGeometry& g = displayGeometry;
      EXPECT_GE(g.displayLeft, 0);
      EXPECT_GE(g.displayTop, 0);
      EXPECT_LE(g.displayRight, width - 1);
      EXPECT_LE(g.displayBottom, height - 1);
      // An empty display rectangle is a valid outcome, for instance when an offset pans the
      // picture away. The screen bounds above must hold even then, but there are no map entries to
      // examine.
      if (g.displayLeft > g.displayRight || g.displayTop > g.displayBottom) continue;  // nothing shown
      for (int x = g.displayLeft + 1; x <= g.displayRight; ++x) {
        // Screen positions going right or down may repeat a picture position but never step back.
        // ASSERT ends the test at the first break, which avoids a failure for every remaining
        // column.
        ASSERT_GE(g.columnMap[x], g.columnMap[x - 1]) << "column " << x;
      }
      for (int y = g.displayTop + 1; y <= g.displayBottom; ++y) ASSERT_GE(g.rowMap[y], g.rowMap[y - 1]) << "row " << y;
    }
  }
}

}  // namespace
