// Single pixels of the planar 16-colour layout and of the unchained 360 x 480 x 256
// layout, through the graphics controller and the sequencer.
#pragma once

#include <cstdint>

// Row length and row count of the unchained and banked modes.
extern int16_t modeWidth;
extern int16_t modeHeight;

// The planar routines cover 640 x 480; outside it reads give 0 and writes are dropped.
uint8_t Readplanarpixel(int16_t x, int16_t row);
void Writeplanarpixel(int16_t x, int16_t row, uint8_t colour);
// Outside modeWidth x modeHeight reads give 0 and writes are dropped.
uint8_t Readunchainedpixel(int16_t x, int16_t row);
void Writeunchainedpixel(int16_t x, int16_t row, uint8_t colour);
