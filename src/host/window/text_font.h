// The VGA's 9 x 16 text font, code page 437, read at run time from the installed PC fonts
// and rasterised into one bit per dot.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace frontend {

class TextFont {
 public:
  static constexpr int width = 9, height = 16;
  static constexpr const char* defaultPath = "/usr/share/fonts/pc/Px_IBM_VGA9.ttf";

  // nullopt when the file is missing or is no usable font.
  static std::optional<TextFont> Load(const std::string& path = defaultPath);

  // Whether dot (x, y) of character `code` is ink.
  bool Ink(uint8_t code, int x, int y) const { return (rows_[code][static_cast<size_t>(y)] >> x) & 1u; }

 private:
  std::array<std::array<uint16_t, height>, 256> rows_{};  // bit x = column x
};

}  // namespace frontend
