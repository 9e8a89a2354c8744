// The pixel reader of each display type and the single-pixel read, inline so that a loop
// of reads compiles to the reader's own register and memory traffic.
#pragma once

#include <cstdint>
#include <type_traits>

#include "frame/fatal.h"
#include "frame/settings.h"
#include "pc/pc.h"
#include "video/bank.h"
#include "video/driver.h"
#include "video/pixels.h"
#include "video/ports.h"

constexpr int linearRowBytes = 320;

// A negative coordinate is a large unsigned one: one compare per coordinate.
inline bool Onscreen(int16_t x, int16_t row) {
  return static_cast<uint16_t>(x) < static_cast<uint16_t>(screenWidth) &&
         static_cast<uint16_t>(row) < static_cast<uint16_t>(screenHeight);
}

inline uint16_t Linearoffset(int16_t x, int16_t row) {
  return static_cast<uint16_t>(row * linearRowBytes + x);
}

inline uint8_t Readlinearpixel(int16_t x, int16_t row) {
  return pc::Peekb(videoSegment, Linearoffset(x, row));
}

using PixelReader = uint8_t (*)(int16_t x, int16_t row);

// Calls use with the pixel reader of the effective type as a constant, so that its inline
// body becomes the caller's own; any other type is fatal with failure.
template <class Use>
auto Withpixelreader(const char* failure, Use use) {
  switch (VideoType) {
    case EGA:
    case VGA16:
      return use(std::integral_constant<PixelReader, Readplanarpixel>{});
    case VGA256:
      return use(std::integral_constant<PixelReader, Readlinearpixel>{});
    case VGA256X:
      return use(std::integral_constant<PixelReader, Readunchainedpixel>{});
    case SVGA:
      return use(std::integral_constant<PixelReader, Readbankedpixel>{});
    default:
      Fatalerror(failure);
  }
}

inline uint8_t Readpixel(int16_t x, int16_t row) {
  return Withpixelreader("Error in Readpixel case", [&](auto readPixel) -> uint8_t {
    return Onscreen(x, row) ? readPixel(x, row) : 0;
  });
}
