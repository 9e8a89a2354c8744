#include "gif/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/settings.h"
#include "gif/stream.h"
#include "video/driver.h"

DisplayGeometry displayGeometry;

namespace {

constexpr float screenShape = 4.0F / 3.0F;  // 1.3333334
constexpr int edgeThreshold = 5;

// Truncates toward zero and keeps the low 16 bits, as every coordinate is a 16-bit
// integer; values beyond 32 bits (absurd options) are limited first so that the
// conversion is defined.
int16_t Truncate(double value) {
  // std::clamp would pass a NaN through, and converting that to an integer is undefined.
  if (std::isnan(value)) return 0;
  const double limited = std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  // 70000.9 becomes 70000, whose low 16 bits give 4464.
  return static_cast<int16_t>(static_cast<int32_t>(limited));
}

int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }

// The shape of the whole picture, width over height.
float Pictureaspect(float windowAspect) {
  const GifPicture& picture = gifPicture;
  if (viewSettings.aspectRatio != unsetReal) return viewSettings.aspectRatio;
  // A logical screen without width or height has no shape; it is shown as the window's.
  if (picture.pictureWidth == 0 || picture.pictureHeight == 0) return windowAspect;
  if (picture.pixelAspect != 0.0F) {
    return static_cast<float>(picture.pictureWidth * static_cast<double>(picture.pixelAspect) /
                              picture.pictureHeight);
  }
  const auto isOneOf = [](uint16_t value, std::initializer_list<uint16_t> sizes) {
    return std::find(sizes.begin(), sizes.end(), value) != sizes.end();
  };
  // Width and height are tested separately, so any pairing of the two lists counts as a full 4:3
  // screen: 320 x 200 gives 1.3333334, not 1.6, while 300 x 200 falls through to 1.5.
  if (isOneOf(picture.pictureWidth, {320, 360, 512, 640}) &&
      isOneOf(picture.pictureHeight, {200, 320, 350, 400, 480})) {
    return screenShape;
  }
  return static_cast<float>(static_cast<double>(picture.pictureWidth) / picture.pictureHeight);
}

// A source edge from the part of the display rectangle that lies off the window.
int16_t Sourceedge(int16_t sourceSize, int32_t offWindow, int32_t displaySpan, int16_t unchanged) {
  if (displaySpan == 0) return unchanged;
  return Narrow(static_cast<int32_t>(static_cast<int64_t>(sourceSize) * offWindow / displaySpan));
}

// The integer line walk that maps screen positions first..last onto picture positions
// source..sourceLast; only map entries first..last (inside the map) are written.
void Walkmap(uint16_t* map, int mapSize, int16_t first, int16_t last, int16_t source,
             int16_t displaySize, int16_t sourceSize) {
  if (first > last || first < 0 || first >= mapSize) return;
  const int limit = std::min<int>(last, mapSize - 1);
  int x = first;
  int y = source;
  int a = displaySize - 1;
  int b = sourceSize - 1;
  // The loop steps along the longer axis. Four columns from two source positions give 0 0 1 1. Two
  // columns from four are steep: several source positions write the same column and the last one
  // stays.
  const bool steep = b > a;
  if (steep) std::swap(a, b);
  // After the swap b is at most a, so when a is 0 e cannot rise above 0, and the inner loop, which
  // would then subtract nothing, is not entered.
  int e = 2 * b - a;
  for (int step = 0; step <= a; ++step) {
    if (x <= limit) map[x] = static_cast<uint16_t>(y);
    while (e > 0) {
      if (steep) {
        ++x;
      } else {
        ++y;
      }
      e -= 2 * a;
    }
    if (steep) {
      ++y;
    } else {
      ++x;
    }
    e += 2 * b;
  }
  // A steep walk may have overwritten the first entry; two columns from four positions give 1 3
  // before this line and 0 3 after it.
  map[first] = static_cast<uint16_t>(source);
}

// The window is the whole screen; the screen's pixel shape makes its 4:3 shape in every
// mode. Returns the window's shape.
float Setwindow(DisplayGeometry& g) {
  g.windowLeft = 0;
  g.windowTop = 0;
  g.windowRight = Narrow(screenWidth - 1);
  g.windowBottom = Narrow(screenHeight - 1);
  g.windowWidth = Narrow(g.windowRight - g.windowLeft + 1);
  g.windowHeight = Narrow(g.windowBottom - g.windowTop + 1);
  // Each value is computed in double precision and stored in single precision: the
  // products and quotients keep their full precision until the store, and only so is the
  // window aspect 1.3333334 in every mode.
  g.screenPixelAspect = static_cast<float>(screenHeight * static_cast<double>(screenShape) / screenWidth);
  return static_cast<float>(g.windowWidth * static_cast<double>(g.screenPixelAspect) / g.windowHeight);
}

// The display rectangle: the picture's shape as large as the window holds it, times the
// scale factor, centred in the window. The source is the whole picture.
void Centredisplay(DisplayGeometry& g, float windowAspect) {
  const ViewSettings& settings = viewSettings;
  const float pictureAspect = Pictureaspect(windowAspect);
  float xFraction = 1.0F;
  float yFraction = 1.0F;
  if (pictureAspect > windowAspect) {
    yFraction = static_cast<float>(static_cast<double>(windowAspect) / pictureAspect);
  } else if (pictureAspect < windowAspect) {
    xFraction = static_cast<float>(static_cast<double>(pictureAspect) / windowAspect);
  }
  const double centreX = (g.windowRight + g.windowLeft) / 2.0;
  const double centreY = (g.windowBottom + g.windowTop) / 2.0;
  g.displayWidth = Truncate(settings.scaleFactor * g.windowWidth * static_cast<double>(xFraction) / 100.0);
  g.displayHeight = Truncate(settings.scaleFactor * g.windowHeight * static_cast<double>(yFraction) / 100.0);
  const int halfWidth = g.displayWidth / 2;
  const int halfHeight = g.displayHeight / 2;
  g.displayLeft = Truncate(centreX - halfWidth);
  g.displayRight = Truncate(centreX + halfWidth);
  g.displayTop = Truncate(centreY - halfHeight);
  g.displayBottom = Truncate(centreY + halfHeight);

  const GifPicture& picture = gifPicture;
  g.sourceLeft = 0;
  g.sourceTop = 0;
  g.sourceRight = Narrow(picture.pictureWidth - 1);
  g.sourceBottom = Narrow(picture.pictureHeight - 1);
  g.sourceWidth = Narrow(picture.pictureWidth);
  g.sourceHeight = Narrow(picture.pictureHeight);
}

// A picture scaled up beyond the window: the offsets move the display rectangle, and the
// source loses the share of each edge that lies off the window.
void Pan(DisplayGeometry& g) {
  const ViewSettings& settings = viewSettings;
  const int32_t dx = g.displayWidth * settings.xOffset / 200;
  const int32_t dy = g.displayHeight * settings.yOffset / 200;
  g.displayLeft = Narrow(g.displayLeft - dx);
  g.displayRight = Narrow(g.displayRight - dx);
  g.displayTop = Narrow(g.displayTop + dy);
  g.displayBottom = Narrow(g.displayBottom + dy);
  const int32_t spanX = g.displayRight - g.displayLeft;
  const int32_t spanY = g.displayBottom - g.displayTop;
  if (g.displayLeft < g.windowLeft) {
    g.sourceLeft = Sourceedge(g.sourceWidth, g.windowLeft - g.displayLeft, spanX, g.sourceLeft);
  }
  if (g.displayTop < g.windowTop) {
    g.sourceTop = Sourceedge(g.sourceHeight, g.windowTop - g.displayTop, spanY, g.sourceTop);
  }
  if (g.displayRight > g.windowRight) {
    g.sourceRight = Sourceedge(g.sourceWidth, g.windowRight - g.displayLeft, spanX, g.sourceRight);
  }
  if (g.displayBottom > g.windowBottom) {
    g.sourceBottom = Sourceedge(g.sourceHeight, g.windowBottom - g.displayTop, spanY, g.sourceBottom);
  }
}

// Both rectangles limited to what they lie in, an edge closer than edgeThreshold to its
// limit moved onto it; then their sizes.
void Clip(DisplayGeometry& g) {
  g.displayLeft = std::max(g.displayLeft, g.windowLeft);
  g.displayTop = std::max(g.displayTop, g.windowTop);
  g.displayRight = std::min(g.displayRight, g.windowRight);
  g.displayBottom = std::min(g.displayBottom, g.windowBottom);

  if (g.displayLeft - g.windowLeft < edgeThreshold) g.displayLeft = g.windowLeft;
  if (g.displayTop - g.windowTop < edgeThreshold) g.displayTop = g.windowTop;
  if (g.windowRight - g.displayRight < edgeThreshold) g.displayRight = g.windowRight;
  if (g.windowBottom - g.displayBottom < edgeThreshold) g.displayBottom = g.windowBottom;

  const GifPicture& picture = gifPicture;
  const int lastColumn = picture.pictureWidth - 1;
  const int lastRow = picture.pictureHeight - 1;
  g.sourceLeft = std::max<int16_t>(g.sourceLeft, 0);
  g.sourceTop = std::max<int16_t>(g.sourceTop, 0);
  if (g.sourceRight > lastColumn) g.sourceRight = Narrow(lastColumn);
  if (g.sourceBottom > lastRow) g.sourceBottom = Narrow(lastRow);

  if (g.sourceLeft < edgeThreshold) g.sourceLeft = 0;
  if (g.sourceTop < edgeThreshold) g.sourceTop = 0;
  if (lastColumn - g.sourceRight < edgeThreshold) g.sourceRight = Narrow(lastColumn);
  if (lastRow - g.sourceBottom < edgeThreshold) g.sourceBottom = Narrow(lastRow);

  g.displayWidth = Narrow(g.displayRight - g.displayLeft + 1);
  g.displayHeight = Narrow(g.displayBottom - g.displayTop + 1);
  g.sourceWidth = Narrow(g.sourceRight - g.sourceLeft + 1);
  g.sourceHeight = Narrow(g.sourceBottom - g.sourceTop + 1);
}

}  // namespace

void Setupgeometry() {
  DisplayGeometry& g = displayGeometry;
  Centredisplay(g, Setwindow(g));
  if (viewSettings.scaleFactor > 100) Pan(g);
  Clip(g);
  Walkmap(g.columnMap, columnMapSize, g.displayLeft, g.displayRight, g.sourceLeft, g.displayWidth,
          g.sourceWidth);
  Walkmap(g.rowMap, rowMapSize, g.displayTop, g.displayBottom, g.sourceTop, g.displayHeight,
          g.sourceHeight);
}
