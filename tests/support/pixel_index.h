// Where point (x, y) of a width x height picture starts in a buffer of `channels` bytes a
// point. A point off the picture, or past the end of the buffer, fails the running test
// and gives nullopt: the helper that asked answers a value no pixel has, and the test goes
// on to report what else is wrong instead of reading past the buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace testing_support {

inline std::optional<size_t> PixelIndex(int width, int height, size_t bufferBytes, int x, int y, size_t channels) {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    ADD_FAILURE() << "point (" << x << ", " << y << ") is off the " << width << " x " << height << " picture";
    return std::nullopt;
  }
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * channels;
  if (at + channels > bufferBytes) {
    ADD_FAILURE() << "point (" << x << ", " << y << ") lies past the " << bufferBytes << " bytes of the picture";
    return std::nullopt;
  }
  return at;
}

}  // namespace testing_support
