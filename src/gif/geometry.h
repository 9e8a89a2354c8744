// Where the picture goes on the screen and which part of it is shown.
#pragma once

#include <cstdint>

constexpr int columnMapSize = 640;  // the widest graphics mode
constexpr int rowMapSize = 480;     // the tallest graphics mode

struct DisplayGeometry {
  int16_t windowLeft = 0, windowTop = 0, windowRight = 0, windowBottom = 0;
  int16_t windowWidth = 0, windowHeight = 0;
  float screenPixelAspect = 0.0F;  // width over height of one screen pixel on a 4:3 screen
  int16_t displayLeft = 0, displayRight = 0, displayTop = 0, displayBottom = 0;
  int16_t displayWidth = 0, displayHeight = 0;
  int16_t sourceLeft = 0, sourceRight = 0, sourceTop = 0, sourceBottom = 0;
  int16_t sourceWidth = 0, sourceHeight = 0;
  uint16_t columnMap[columnMapSize] = {};  // screen column -> picture column
  uint16_t rowMap[rowMapSize] = {};        // screen row -> picture row
};
extern DisplayGeometry displayGeometry;

// Computes displayGeometry from the mode's screen size, the picture and the settings.
void Setupgeometry();
