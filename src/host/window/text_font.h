// A PC text font, code page 437, read at run time from the installed PC fonts and
// rasterised into one bit per dot: the VGA's 9 x 16 or the EGA's 8 x 14.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace frontend {

class TextFont {
 public:
  static constexpr int largestHeight = 16;

  // The adapter's font: 9 x 16 dots for the VGA, 8 x 14 for the EGA. nullopt when the
  // file is missing or is no usable font.
  static std::optional<TextFont> Vga();
  static std::optional<TextFont> Ega();
  static std::optional<TextFont> Load(const std::string& path, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Whether dot (x, y) of character `code` is ink.
  bool Ink(uint8_t code, int x, int y) const { return (rows_[code][static_cast<size_t>(y)] >> x) & 1u; }

 private:
  int width_ = 0, height_ = 0;
  std::array<std::array<uint16_t, largestHeight>, 256> rows_{};  // bit x = column x
};

}  // namespace frontend
