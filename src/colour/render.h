// Drawing one decoded picture row on every screen row that shows it.
#pragma once

#include <cstdint>

// The picture row handed over last and the screen row written last; the decoder sets
// both to 10000 before an image's first row.
extern uint16_t lastRenderedRow;
extern int16_t lastRenderedScreenRow;

// rowBuffer[0] is picture column imageLeft; pictureRow is in logical-screen coordinates.
void Renderscanline(const uint8_t* rowBuffer, uint16_t imageLeft, uint16_t pictureRow,
                    uint16_t imageWidth);
