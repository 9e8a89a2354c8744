// The GIF container: header, logical screen descriptor with the global colour table,
// extensions and image descriptors, read strictly forward from pictureFile.
#pragma once

#include <cstdint>

constexpr int colorTableBytes = 768;  // 256 entries of red, green, blue

struct GifPicture {
  char gifVersion[4] = {};     // "87a" or "89a", terminated
  uint16_t pictureWidth = 0;   // logical screen
  uint16_t pictureHeight = 0;
  bool hasGlobalTable = false;
  int16_t globalTableBits = 0;  // 1..8, valid only with hasGlobalTable
  int16_t colorCount = 0;       // entries of the colour table read last
  uint8_t backgroundIndex = 0;
  float pixelAspect = 0.0F;     // 0 when the file gives none
  uint8_t globalColorTable[colorTableBytes] = {};
  int16_t pictureColors = 0;    // colorCount right after the screen descriptor
  bool stopDisplay = false;     // ends the block loop
};
extern GifPicture gifPicture;

struct GifImage {
  uint16_t imageLeft = 0;
  uint16_t imageTop = 0;
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  uint16_t imageRight = 0;   // imageLeft + imageWidth - 1, wrapping in 16 bits
  uint16_t imageBottom = 0;  // imageTop + imageHeight - 1, wrapping in 16 bits
  bool hasLocalTable = false;
  bool interlaced = false;
  uint8_t localColorTable[colorTableBytes] = {};
  const uint8_t* colorTable = nullptr;  // the local table or globalColorTable
};
extern GifImage gifImage;

struct GraphicControl {
  int16_t disposalMethod = 0;  // 0..7
  uint16_t delayTime = 0;      // hundredths of a second
  bool transparentFlag = false;
  uint8_t transparentIndex = 0;
};
extern GraphicControl graphicControl;

// Reads and tests the 6-byte header; a bad one sets stopDisplay after its message.
void Readgifheader();
// Reads the logical screen descriptor and the global colour table, if any.
void Readscreendescriptor();
// After a 0x21 introducer: reads the label and the rest of the extension.
void Readextension();
// After a 0x2C introducer: reads the image descriptor and its local colour table and
// chooses colorTable; an image without any table is fatal.
void Readimagedescriptor();
// A block read that zero-fills what the file does not deliver; returns the bytes read.
uint32_t Readblock(uint8_t* destination, uint32_t count);
// One byte of the file, or -1 at its end.
int Readbyte();
