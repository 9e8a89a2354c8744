// Colours on a terminal: the VGA's 16 text colours and how deep a terminal's colour goes.
#pragma once

#include <cstdint>
#include <string>

namespace frontend {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 text colours as the VGA's default palette shows them, in DOS order (1 = blue).
Rgb TextColour(int colour);

enum class ColourDepth { direct, indexed256, basic16 };

// The SGR parameters (without CSI and "m") that select this colour as foreground or
// background: exact in direct colour; otherwise one of the 16 text colours as that colour
// of the terminal's palette, any other colour as the nearest palette entry.
void AppendSgrColour(std::string& out, Rgb colour, bool background, ColourDepth depth);
// The same for one of the 16 text colours, which the 16-colour palette holds exactly.
void AppendSgrTextColour(std::string& out, int colour, bool background, ColourDepth depth);

}  // namespace frontend
