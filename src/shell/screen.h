// The shell's screen regions and colours, the sound cues and the message row.
#pragma once

#include <cstdint>

struct ScreenArea {
  uint8_t column;  // origin, 1-based console coordinates
  uint8_t row;
  int16_t background;
  int16_t foreground;
};

struct ColorPair {
  int16_t background;
  int16_t foreground;
};

extern const ScreenArea titleArea;
extern const ScreenArea directoryArea;
extern const ScreenArea helpArea;
extern const ScreenArea commandArea;
extern const ScreenArea messageArea;
extern const ScreenArea legendArea;

extern const ColorPair listColors;
extern const ColorPair selectColors;
extern const ColorPair messageColors;
extern const ColorPair keyColors;
extern const ColorPair legendColors;
extern const ColorPair emphasisColors;
extern const ColorPair commandColors;

// 1 once the shell screen has been drawn.
extern int16_t screenDrawn;

// Cursor to the area origin plus the offsets, colours to the area's.
void Placetext(const ScreenArea& area, int columnOffset, int rowOffset);
void Setcolors(const ColorPair& pair);

void Hightone();  // 2000 Hz, 30 ms: a refused key, the end of a picture
void Lowtone();   // 220 Hz, 50 ms: a message

// The fixed frame: title, directory row, command row, key legend.
void Drawshellscreen();

// Shows text on the message row and waits for a key.
void Showmessage(const char* text);
