// Photo-like test pictures: smooth gradients with noise, as a camera picture quantised
// to a palette looks to an LZW coder (short strings, few long runs).
#pragma once

#include <cstdint>
#include <vector>

#include "support/gif_encoder.h"

namespace giftest {

// A palette of 2^bits colours running through a warm sunset ramp.
Palette Sunsetpalette(int bits);
// width * height indices < 2^bits: a sky gradient, a sun, hills, and noise of the given
// amplitude in palette steps. The same seed gives the same picture.
std::vector<uint8_t> Photolike(uint16_t width, uint16_t height, int bits, uint32_t seed = 1, int noise = 3);
// One colour everywhere.
std::vector<uint8_t> Flatcolour(uint16_t width, uint16_t height, uint8_t index);

// A whole picture: one photo-like image filling the logical screen.
Picture Photopicture(uint16_t width, uint16_t height, int bits, bool interlaced = false, uint32_t seed = 1);
// An animation of frames over a photo-like first frame: a moving square of frameSize
// pixels with a transparent corner, cycling disposal methods 1, 2, 3 and the given delay.
Picture Animation(uint16_t width, uint16_t height, int frames, uint16_t delay, uint16_t frameSize = 64);

}  // namespace giftest
