// The display flow of one picture file and of each of its images.
#pragma once

#include <cstdint>

constexpr int screenLineLength = 640;

extern uint8_t* rowBuffer;          // imageWidth bytes, one decoded row
extern uint16_t* interleaveTable;   // imageHeight entries, interlaced images only
extern uint8_t* saveArea;           // the screen under an image with disposal method 3
// The screen rows and columns on which the current image shows (empty: first > last).
extern int16_t visibleTop;
extern int16_t visibleBottom;
extern int16_t visibleLeft;
extern int16_t visibleRight;
extern uint8_t screenLine[screenLineLength];

// Shows the open pictureFile; ends with a key read, possibly in graphics mode.
void Showgif();
// After a 0x2C introducer: everything for one image.
void Showimage();
// Paints the whole screen in the background colour, if the file has one.
void Fillbackground();
