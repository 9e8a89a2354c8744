// The colour effects that act on colour-table entries rather than on pixels.
#pragma once

#include <cstdint>

// One adjusted colour (8-bit red, green, blue) per colour index of the current image.
extern uint8_t adjustedColors[256][3];

// Sets autoBrightness and autoContrast from the table's mean luminance and spread.
void Autoadjust(const uint8_t* colorTable, int16_t colorCount);
// Autoadjust, then fills adjustedColors[0 .. colorCount - 1].
void Adjustcolors(const uint8_t* colorTable, int16_t colorCount);
