#include "host/indexed_colours.h"

#include <algorithm>

namespace host {
namespace {

// An open-addressed table from colour to index, large enough that 256 colours never fill
// it. Every pixel is looked up, runs too: a test for a run would be mispredicted at every
// pixel of a photograph, and the first probe almost always hits.
class ColourTable {
 public:
  static constexpr uint32_t empty = 0xFFFFFFFF;  // no 24-bit colour has this key

  // The index of colour, added when new; -1 once there would be more than 256.
  int IndexOf(uint32_t colour, Palette& palette) {
    uint32_t slot = (colour * 0x9E3779B1U) >> (32 - slotBits);
    while (keys_[slot] != colour) {
      if (keys_[slot] == empty) {
        if (palette.size() == 256) return -1;
        keys_[slot] = colour;
        values_[slot] = static_cast<uint8_t>(palette.size());
        palette.push_back({static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour)});
        break;
      }
      slot = (slot + 1) & (slots - 1);
    }
    return values_[slot];
  }

 private:
  static constexpr int slotBits = 10;
  static constexpr uint32_t slots = 1U << slotBits;
  std::array<uint32_t, slots> keys_ = Filled();
  std::array<uint8_t, slots> values_{};

  static constexpr std::array<uint32_t, slots> Filled() {
    std::array<uint32_t, slots> keys{};
    keys.fill(empty);
    return keys;
  }
};

}  // namespace

std::optional<Palette> IndexColours(const uint8_t* rgb, size_t rowBytes, int left, int top, int width, int height,
                                    uint8_t* indices, size_t indexStride) {
  Palette palette;
  ColourTable table;
  for (int y = 0; y < height; ++y) {
    const uint8_t* pixel = rgb + static_cast<size_t>(top + y) * rowBytes + static_cast<size_t>(left) * 3;
    uint8_t* out = indices + static_cast<size_t>(y) * indexStride;
    for (int x = 0; x < width; ++x, pixel += 3) {
      const uint32_t colour = static_cast<uint32_t>(pixel[0]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[2];
      const int index = table.IndexOf(colour, palette);
      if (index < 0) return std::nullopt;
      *out++ = static_cast<uint8_t>(index);
    }
  }
  return palette;
}

Palette ReindexColours(const uint8_t* indices, const Palette& palette, int width, int height, uint8_t* out,
                       size_t outStride) {
  // Each index's place in the new palette, found once per index shown: by colour, since a
  // palette may hold a colour twice.
  static constexpr int unseen = -1;
  std::array<int, 256> placeOf;
  placeOf.fill(unseen);
  Palette shown;
  for (int y = 0; y < height; ++y) {
    uint8_t* to = out + static_cast<size_t>(y) * outStride;
    for (int x = 0; x < width; ++x) {
      const uint8_t index = *indices++;
      if (placeOf[index] == unseen) {
        const auto same = std::find(shown.begin(), shown.end(), palette[index]);
        placeOf[index] = static_cast<int>(same - shown.begin());
        if (same == shown.end()) shown.push_back(palette[index]);
      }
      *to++ = static_cast<uint8_t>(placeOf[index]);
    }
  }
  return shown;
}

std::optional<IndexedPixels> IndexColours(const uint8_t* rgb, size_t rowBytes, int left, int top, int width,
                                          int height) {
  IndexedPixels picture;
  picture.width = width;
  picture.height = height;
  picture.indices.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::optional<Palette> palette =
      IndexColours(rgb, rowBytes, left, top, width, height, picture.indices.data(), static_cast<size_t>(width));
  if (!palette) return std::nullopt;
  picture.palette = std::move(*palette);
  return picture;
}

}  // namespace host
