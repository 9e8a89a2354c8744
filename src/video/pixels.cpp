#include "video/pixels.h"

#include "pc/pc.h"
#include "video/ports.h"

int16_t modeWidth = 0;
int16_t modeHeight = 0;

namespace {

// The planar modes: 80 bytes per row, 640 x 350 and 640 x 480.
constexpr int planarWidth = 640;
constexpr int planarHeight = 480;
constexpr int planarRowBytes = 80;

bool Insideplanar(int16_t x, int16_t row) {
  return x >= 0 && x < planarWidth && row >= 0 && row < planarHeight;
}

bool Insidemode(int16_t x, int16_t row) {
  return x >= 0 && x < modeWidth && row >= 0 && row < modeHeight;
}

uint16_t Planaroffset(int16_t x, int16_t row) {
  return static_cast<uint16_t>(row * planarRowBytes + (static_cast<uint16_t>(x) >> 3));
}

uint8_t Planarmask(int16_t x) {
  return static_cast<uint8_t>(0x80 >> (x & 7));
}

uint16_t Unchainedoffset(int16_t x, int16_t row) {
  return static_cast<uint16_t>(row * (modeWidth / 4) + (static_cast<uint16_t>(x) >> 2));
}

}  // namespace

uint8_t Readplanarpixel(int16_t x, int16_t row) {
  if (!Insideplanar(x, row)) return 0;
  const uint16_t offset = Planaroffset(x, row);
  const uint8_t mask = Planarmask(x);
  pc::Outportb(graphicsIndex, graphicsReadMapSelect);
  uint8_t result = 0;
  for (int plane = 3; plane >= 0; --plane) {
    result = static_cast<uint8_t>(result << 1);
    pc::Outportb(graphicsData, static_cast<uint8_t>(plane));
    if ((pc::Peekb(videoSegment, offset) & mask) != 0) result |= 1;
  }
  return result;
}

void Writeplanarpixel(int16_t x, int16_t row, uint8_t colour) {
  if (!Insideplanar(x, row)) return;
  const uint16_t offset = Planaroffset(x, row);
  // Write mode 2 spreads colour bit p over plane p at the masked bit; the latches,
  // loaded by the read, keep the byte's other seven pixels.
  pc::Outportb(graphicsIndex, graphicsMode);
  pc::Outportb(graphicsData, 0x02);
  pc::Outportb(graphicsIndex, graphicsBitMask);
  pc::Outportb(graphicsData, Planarmask(x));
  static_cast<void>(pc::Peekb(videoSegment, offset));
  pc::Pokeb(videoSegment, offset, colour);
  pc::Outportb(graphicsIndex, graphicsMode);
  pc::Outportb(graphicsData, 0x00);
  pc::Outportb(graphicsIndex, graphicsBitMask);
  pc::Outportb(graphicsData, 0xFF);
}

uint8_t Readunchainedpixel(int16_t x, int16_t row) {
  if (!Insidemode(x, row)) return 0;
  pc::Outport(graphicsIndex, Indexedvalue(graphicsReadMapSelect, static_cast<uint8_t>(x & 3)));
  return pc::Peekb(videoSegment, Unchainedoffset(x, row));
}

void Writeunchainedpixel(int16_t x, int16_t row, uint8_t colour) {
  if (!Insidemode(x, row)) return;
  pc::Outport(sequencerIndex, Indexedvalue(sequencerMapMask, static_cast<uint8_t>(1 << (x & 3))));
  pc::Pokeb(videoSegment, Unchainedoffset(x, row), colour);
}
