// Single pixels of the planar 16-colour layout and of the unchained 360 x 480 x 256
// layout, through the graphics controller and the sequencer.
#pragma once

#include <cstdint>

#include "pc/pc.h"
#include "video/ports.h"

// Row length and row count of the unchained and banked modes.
extern int16_t modeWidth;
extern int16_t modeHeight;

// The planar routines cover 640 x 480; outside it reads give 0 and writes are dropped.
uint8_t Readplanarpixel(int16_t x, int16_t row);
void Writeplanarpixel(int16_t x, int16_t row, uint8_t colour);
// Outside modeWidth x modeHeight reads give 0 and writes are dropped.
uint8_t Readunchainedpixel(int16_t x, int16_t row);
void Writeunchainedpixel(int16_t x, int16_t row, uint8_t colour);

// Defined here, the pixel writes forced inline, so that a row of pixels compiles to one loop
// with the register traffic inline.

inline bool Insidemode(int16_t x, int16_t row) {
  return x >= 0 && x < modeWidth && row >= 0 && row < modeHeight;
}

namespace planar {

// 80 bytes per row, 640 x 350 and 640 x 480.
constexpr int width = 640;
constexpr int height = 480;
constexpr int rowBytes = 80;

inline bool Inside(int16_t x, int16_t row) { return x >= 0 && x < width && row >= 0 && row < height; }
inline uint16_t Offset(int16_t x, int16_t row) {
  return static_cast<uint16_t>(row * rowBytes + (static_cast<uint16_t>(x) >> 3));
}
inline uint8_t Mask(int16_t x) { return static_cast<uint8_t>(0x80 >> (x & 7)); }

}  // namespace planar

inline uint16_t Unchainedrowstart(int16_t row) { return static_cast<uint16_t>(row * (modeWidth / 4)); }
// The offset of column x in the row that starts at rowStart.
inline uint16_t Unchainedinrow(uint16_t rowStart, int16_t x) {
  return static_cast<uint16_t>(rowStart + (static_cast<uint16_t>(x) >> 2));
}
inline uint16_t Unchainedoffset(int16_t x, int16_t row) { return Unchainedinrow(Unchainedrowstart(row), x); }

inline uint8_t Readplanarpixel(int16_t x, int16_t row) {
  if (!planar::Inside(x, row)) return 0;
  const uint16_t offset = planar::Offset(x, row);
  const uint8_t mask = planar::Mask(x);
  pc::Outportb(graphicsIndex, graphicsReadMapSelect);
  uint8_t result = 0;
  for (int plane = 3; plane >= 0; --plane) {
    result = static_cast<uint8_t>(result << 1);
    pc::Outportb(graphicsData, static_cast<uint8_t>(plane));
    if ((pc::Peekb(videoSegment, offset) & mask) != 0) result |= 1;
  }
  return result;
}

// The write of the pixel of bit mask in the byte at offset.
[[gnu::always_inline]] inline void Putplanarbit(uint16_t offset, uint8_t mask, uint8_t colour) {
  // Write mode 2 spreads colour bit p over plane p at the masked bit; the latches,
  // loaded by the read, keep the byte's other seven pixels.
  pc::Outportb(graphicsIndex, graphicsMode);
  pc::Outportb(graphicsData, 0x02);
  pc::Outportb(graphicsIndex, graphicsBitMask);
  pc::Outportb(graphicsData, mask);
  static_cast<void>(pc::Peekb(videoSegment, offset));
  pc::Pokeb(videoSegment, offset, colour);
  pc::Outportb(graphicsIndex, graphicsMode);
  pc::Outportb(graphicsData, 0x00);
  pc::Outportb(graphicsIndex, graphicsBitMask);
  pc::Outportb(graphicsData, 0xFF);
}

// The write of one pixel known to be inside 640 x 480.
[[gnu::always_inline]] inline void Putplanarpixel(int16_t x, int16_t row, uint8_t colour) {
  Putplanarbit(planar::Offset(x, row), planar::Mask(x), colour);
}

inline void Writeplanarpixel(int16_t x, int16_t row, uint8_t colour) {
  if (planar::Inside(x, row)) Putplanarpixel(x, row, colour);
}

inline uint8_t Readunchainedpixel(int16_t x, int16_t row) {
  if (!Insidemode(x, row)) return 0;
  pc::Outport(graphicsIndex, Indexedvalue(graphicsReadMapSelect, static_cast<uint8_t>(x & 3)));
  return pc::Peekb(videoSegment, Unchainedoffset(x, row));
}

// The write of the pixel of a plane in the byte at offset.
[[gnu::always_inline]] inline void Putunchainedplane(uint16_t offset, int plane, uint8_t colour) {
  pc::Outport(sequencerIndex, Indexedvalue(sequencerMapMask, static_cast<uint8_t>(1 << plane)));
  pc::Pokeb(videoSegment, offset, colour);
}

// The write of one pixel known to be inside modeWidth x modeHeight, its row's start given.
[[gnu::always_inline]] inline void Putunchained(uint16_t rowStart, int16_t x, uint8_t colour) {
  Putunchainedplane(Unchainedinrow(rowStart, x), x & 3, colour);
}

inline void Writeunchainedpixel(int16_t x, int16_t row, uint8_t colour) {
  if (Insidemode(x, row)) Putunchained(Unchainedrowstart(row), x, colour);
}
