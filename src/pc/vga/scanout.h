// What a monitor attached to the adapter shows, computed from display memory and the
// registers alone (no remembered mode number, no side effects).
#pragma once

#include "pc/machine.h"
#include "pc/vga/video_adapter.h"

namespace pc {

// Text modes give the character cells, the cursor and a picture drawn with the font in
// plane 2; graphics modes give the picture at its logical size (e.g. 320 x 200 for mode
// 13h, whose lines the CRTC doubles). Colours are 8-bit, widened from the 6-bit DAC as
// v * 255 / 63; the EGA drives its 6-bit attribute colours directly. The picture comes
// as rgb, as indices into a palette, or not at all (the rest is the same either way).
ScanOut RenderScanout(const VideoAdapter& video, ScanOutPicture picture = ScanOutPicture::drawn);

}  // namespace pc
