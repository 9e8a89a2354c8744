// The video driver's front: the effective display mode and the row and pixel transfers
// that every other subsystem uses to reach the screen.
#pragma once

#include <cstdint>

// Of the mode in force.
extern int16_t screenWidth;
extern int16_t screenHeight;
extern int16_t screenColors;

// Resolves VideoType to the effective type, sets its mode and publishes the screen
// state and the colour-map pair. Every failure is fatal.
void Initializegraphics();
// 0 neither EGA nor VGA, 1 EGA, 2 VGA.
int16_t Detectadapter();

// buffer is indexed by screen column; both ends are included; last < first moves
// nothing. Columns outside the screen are skipped, rows outside it read as 0.
void Readscanline(int16_t first, int16_t last, int16_t row, uint8_t* buffer);
void Writescanline(int16_t first, int16_t last, int16_t row, const uint8_t* buffer);
// Readpixel (0 outside the screen) is inline, in video/readers.h.
