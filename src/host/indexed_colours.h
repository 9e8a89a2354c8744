// A picture of 8-bit RGB pixels as palette indices, for the files that store a palette
// (PNG snapshots, GIF exports). The emulated adapters never show more than 256 colours
// at once, so a screen always fits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

using Palette = std::vector<std::array<uint8_t, 3>>;  // in the order the colours first appear

struct IndexedPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height, row by row
  Palette palette;
};

// The rectangle of rgb (rowBytes apart, 3 bytes a pixel) at left, top; nullopt when it
// holds more than 256 colours.
std::optional<IndexedPixels> IndexColours(const uint8_t* rgb, size_t rowBytes, int left, int top, int width,
                                          int height);
// The same with the indices written to indices, its rows indexStride apart.
std::optional<Palette> IndexColours(const uint8_t* rgb, size_t rowBytes, int left, int top, int width, int height,
                                    uint8_t* indices, size_t indexStride);

}  // namespace host
