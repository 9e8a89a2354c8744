// The emulated screen as a monitor shows it in a window: text drawn with the VGA font, every
// mode stretched to the 4:3 shape of the tube, and the result scaled to the window.
#pragma once

#include <cstdint>
#include <vector>

#include "host/window/text_font.h"
#include "pc/machine.h"

namespace frontend {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// A picture as colour numbers: the text colours of TextColour, for RasterTextColours.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height
};

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// The text screen in cells of the font's size. The cursor (an underline on the cell's last two
// lines) and blinking characters show only in their "on" phase.
Picture RasterText(const pc::ScanOut& screen, const TextFont& font, bool cursorOn, bool blinkOn);
// The same picture as text colour numbers (0-15), for displays that keep a palette.
IndexedPicture RasterTextColours(const pc::ScanOut& screen, const TextFont& font, bool cursorOn, bool blinkOn);

// Where a picture goes in a window of windowWidth x windowHeight: the largest 4:3 rectangle
// that fits, centred. `integer` snaps it to a whole multiple of baseWidth x baseHeight (the
// mode's width and the 4:3 height that goes with it) when the window holds at least one.
ViewRect ViewArea(int windowWidth, int windowHeight, int baseWidth, int baseHeight, bool integer);

// The picture scaled into `area` of an ARGB8888 canvas of width x height, each canvas
// pixel taking the picture pixel under its centre; black outside the area.
void ScaleNearest(const Picture& picture, ViewRect area, int width, int height, std::vector<uint32_t>& canvas);

}  // namespace frontend
