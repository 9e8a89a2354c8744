// Screens drawn on the emulated PC through its program interface, for the host tests.
#pragma once

#include <cstdint>

namespace frontend_test {

// The DAC colours of the quarters (6-bit) and as the screen shows them (8-bit RGB).
constexpr uint8_t quarterDac[4][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}};
constexpr uint32_t quarterRgb[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Mode 13h (320 x 200 x 256) in four quarters: red, green above; blue, white below.
void DrawQuarters();

}  // namespace frontend_test
