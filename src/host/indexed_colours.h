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
// A picture already indexed (width * height indices, row by row, into palette, which holds
// every index used) the same way: its indices into the colours it shows, each colour once
// in the order they first appear, written to out, its rows outStride apart.
Palette ReindexColours(const uint8_t* indices, const Palette& palette, int width, int height, uint8_t* out,
                       size_t outStride);

}  // namespace host
