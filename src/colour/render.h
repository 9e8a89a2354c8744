// Drawing one decoded picture row on every screen row that shows it.
#pragma once

#include <cstdint>

#include "frame/settings.h"

// The position effects: the settings whose effect on a pixel depends on where it is drawn
// (or is worked out per pixel with them), applied by Fixedcolour in this order on the
// fixed-palette way only. Any of them set makes Initpalette choose the fixed palette, so
// that the effect shows on pictures that would be drawn in their own colours.
// To add one: its field in ViewSettings with its option letter, one row here, and its
// step in Fixedcolour (render.cpp).
inline constexpr int16_t ViewSettings::*positionEffects[] = {
    &ViewSettings::orderedDither,
    &ViewSettings::randomDither,
    &ViewSettings::halftone,
    &ViewSettings::posterize,
};

inline bool Positioneffectsset(const ViewSettings& settings) {
  for (int16_t ViewSettings::*effect : positionEffects) {
    if (settings.*effect != 0) return true;
  }
  return false;
}

// The picture row handed over last and the screen row written last, where the search
// for the next row's screen rows starts; 10000 before an image's first row.
extern uint16_t lastRenderedRow;
extern int16_t lastRenderedScreenRow;

// Starts an image: its first row's screen rows are looked for from the top.
void Startimage();

// rowBuffer[0] is picture column imageLeft; pictureRow is in logical-screen coordinates.
void Renderscanline(const uint8_t* rowBuffer, uint16_t imageLeft, uint16_t pictureRow,
                    uint16_t imageWidth);
