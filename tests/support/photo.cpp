/*
 * Generates repeatable test pictures by formula instead of loading them. Photolike computes a
 * brightness for each pixel, scales it to a palette index and adds seeded noise; Sunsetpalette
 * supplies colours that mostly brighten with the index. Photopicture joins the two into a
 * one-frame Picture, and Animation adds smaller moving frames to that. The results are plain
 * descriptions that EncodeGif can turn into a file.
 */
#include "support/photo.h"

#include <algorithm>
#include <cmath>

namespace giftest {

namespace {

// A small fixed generator, so that pictures are the same on every machine.
class Noise {
 public:
  // The + 1 gives seed 0 a nonzero state; the shifts and xors in Next would keep a zero state at
  // zero for good.
  explicit Noise(uint32_t seed) : state_(seed * 2654435761U + 1) {}
  int Next(int amplitude) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The remainder has 2 * amplitude + 1 values, centred on 0: amplitude 3 gives 0 to 6, then -3
    // to 3. The state advances even when amplitude is 0.
    return amplitude == 0 ? 0 : static_cast<int>(state_ % static_cast<uint32_t>(2 * amplitude + 1)) - amplitude;
  }

 private:
  uint32_t state_;
};

uint8_t Channel(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

}  // namespace

Palette Sunsetpalette(int bits) {
  const int count = 1 << bits;
  Palette palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // t runs from 0 to 1, and a single colour avoids dividing by zero. The ends are (20, 10, 90)
    // and (255, 240, 30).
    const double t = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
    // Deep blue through purple and red to orange and pale yellow.
    palette[static_cast<size_t>(i)] = {Channel(20 + 235 * std::pow(t, 0.7)), Channel(10 + 230 * t * t),
                                       Channel(90 + 80 * std::sin(3.14159 * t) - 60 * t)};
  }
  return palette;
}

std::vector<uint8_t> Photolike(uint16_t width, uint16_t height, int bits, uint32_t seed, int noise) {
  const int levels = 1 << bits;
  Noise random(seed);
  std::vector<uint8_t> indices(static_cast<size_t>(width) * height);
  const double sunX = width * 0.62;
  const double sunY = height * 0.45;
  // The minimum of 4 pixels keeps the sun visible in tiny pictures.
  const double sunRadius = std::max(4.0, std::min(width, height) * 0.12);
  const double horizon = height * (0.62 + 0.05 * std::sin(seed));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double hill = height * (0.70 + 0.06 * std::sin(x * 6.0 / std::max<int>(width, 1) + seed));
      double level;
      // y grows downwards, so a larger y than the ridge line means ground.
      if (y > hill) {
        level = 0.08 + 0.10 * std::sin(x * 0.05) * std::cos(y * 0.07);  // dark ground with texture
      } else {
        level = 0.25 + 0.65 * (y / std::max(horizon, 1.0));           // sky brightening downwards
        const double distance = std::hypot(x - sunX, y - sunY);
        // The glow fades to nothing at three radii; inside the disc the next line replaces the
        // level altogether.
        if (distance < sunRadius * 3) level += 0.35 * (1.0 - distance / (sunRadius * 3));
        if (distance < sunRadius) level = 0.97;
      }
      // One noise value is drawn per pixel in row order, so changing the loops changes every
      // picture. With 8 bits the sun is 0.97 * 255, cut to 247, and noise 3 spreads it over 244 to
      // 250. Clamping is needed because ground levels can fall below 0 and noise can pass either
      // end.
      const int index = static_cast<int>(level * (levels - 1)) + random.Next(noise);
      indices[static_cast<size_t>(y) * width + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp(index, 0, levels - 1));
    }
  }
  return indices;
}

std::vector<uint8_t> Flatcolour(uint16_t width, uint16_t height, uint8_t index) {
  return std::vector<uint8_t>(static_cast<size_t>(width) * height, index);
}

Picture Photopicture(uint16_t width, uint16_t height, int bits, bool interlaced, uint32_t seed) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.globalTable = Sunsetpalette(bits);
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.indices = Photolike(width, height, bits, seed);
  frame.interlaced = interlaced;
  picture.frames.push_back(std::move(frame));
  return picture;
}

Picture Animation(uint16_t width, uint16_t height, int frames, uint16_t delay, uint16_t frameSize) {
  Picture picture = Photopicture(width, height, 8);
  const auto size = std::min<uint16_t>(frameSize, std::min(width, height));
  // The photo counts as the first frame, so frames = 1 adds none. It keeps delay 0 and disposal 0;
  // only the added frames get the given delay.
  for (int i = 1; i < frames; ++i) {
    Frame frame;
    frame.width = size;
    frame.height = size;
    // The modulus keeps the square inside the screen: width 320 and size 64 allow left 0 to 256,
    // and i = 16 gives 272 % 257 = 15.
    frame.left = static_cast<uint16_t>((i * 17) % std::max(1, width - size + 1));
    frame.top = static_cast<uint16_t>((i * 11) % std::max(1, height - size + 1));
    frame.indices = Photolike(size, size, 8, static_cast<uint32_t>(i + 1));
    // The top left quarter is transparent: the picture underneath shows through.
    for (int y = 0; y < size / 2; ++y) {
      std::fill_n(frame.indices.begin() + static_cast<std::ptrdiff_t>(y) * size, size / 2, uint8_t{0});
    }
    frame.transparent = true;
    // Must match the index filled into the corner above.
    frame.transparentIndex = 0;
    // The cycle starts at 2: frames 1, 2 and 3 get disposal 2, 3 and 1.
    frame.disposal = 1 + (i % 3);
    frame.delay = delay;
    picture.frames.push_back(std::move(frame));
  }
  return picture;
}

}  // namespace giftest
