#include "video/driver.h"

#include <algorithm>

#include "colour/tables.h"
#include "frame/fatal.h"
#include "frame/settings.h"
#include "gif/stream.h"
#include "pc/pc.h"
#include "video/bank.h"
#include "video/modeset.h"
#include "video/pixels.h"
#include "video/readers.h"
#include "video/ports.h"
#include "video/svga.h"

int16_t screenWidth = 0;
int16_t screenHeight = 0;
int16_t screenColors = 0;

namespace {

enum Adapter : int16_t { noAdapter = 0, egaAdapter = 1, vgaAdapter = 2 };

void Requirevga() {
  if (Detectadapter() != vgaAdapter) Fatalerror("VGA not available");
}

void Resolvetype() {
  switch (VideoType) {
    case EGA:
      // The EGA mode is set on a VGA as well.
      if (Detectadapter() == noAdapter) Fatalerror("EGA not available");
      break;
    case VGA:
      Requirevga();
      VideoType = gifPicture.pictureColors > 16 ? VGA256 : VGA16;
      break;
    case VGA16:
    case VGA256:
    case VGA256X:
      Requirevga();
      break;
    case SVGA:
      Requirevga();
      if (Detectsvga() == 0) Fatalerror("Cannot detect SVGA board");
      if (!has512k) Fatalerror("Must have 512K on SVGA board");
      break;
    case SVGACHIP:
      Requirevga();
      Selectsvga();
      VideoType = SVGA;
      break;
    case AUTODETECT:
      switch (Detectadapter()) {
        case noAdapter:
          Fatalerror("VELMO requires EGA, VGA, or SVGA");
        case egaAdapter:
          VideoType = EGA;
          break;
        default:
          // No memory test on this path: a small board still gets its 256-colour mode.
          VideoType = Detectsvga() != 0 ? SVGA : VGA256X;
          break;
      }
      break;
    default:
      Fatalerror("Error in Initializegraphics caseA");
  }
}

void Publish(int16_t colours, int16_t width, int16_t height) {
  screenColors = colours;
  screenWidth = width;
  screenHeight = height;
}

void Setmode() {
  switch (VideoType) {
    case EGA:
      Setbiosmode(biosMode640x350);
      Publish(16, 640, 350);
      break;
    case VGA16:
      Setbiosmode(biosMode640x480);
      Publish(16, 640, 480);
      break;
    case VGA256:
      Setbiosmode(biosMode320x200);
      Publish(256, 320, 200);
      break;
    case VGA256X:
      Setvga256x();
      Publish(256, 360, 480);
      break;
    case SVGA:
      Setsvgamode();
      Publish(256, 640, 480);
      modeWidth = 640;
      modeHeight = 480;
      break;
    default:
      Fatalerror("Error in Initializegraphics caseB");
  }
}

// Narrows first..last to the screen's columns; false when none remain.
bool Clipcolumns(int16_t& first, int16_t& last) {
  first = std::max<int16_t>(first, 0);
  last = std::min<int16_t>(last, static_cast<int16_t>(screenWidth - 1));
  return first <= last;
}

bool Onrow(int16_t row) { return row >= 0 && row < screenHeight; }

// Clips a row once to the screen and to the writer's area, then hands the columns left to
// writeRow, which need not check them.
template <class WriteRow>
void Writeclipped(int16_t first, int16_t last, int16_t row, int areaWidth, int areaHeight, WriteRow writeRow) {
  if (row >= areaHeight) return;
  last = static_cast<int16_t>(std::min<int>(last, areaWidth - 1));
  if (!Clipcolumns(first, last) || !Onrow(row)) return;
  writeRow(first, last);
}

// Each layout's row writer is a function of its own, kept out of Writescanline, so that the
// compiler inlines one pixel loop at a time with all its register and memory traffic.
// The planar row goes a display byte at a time where it can: the eight pixels of a byte,
// written in turn, have one offset and constant masks, so the compiler carries each
// pixel's display-memory word to the next pixel's read in a register.
[[gnu::noinline]] void Writeplanar(int16_t first, int16_t last, int16_t row, const uint8_t* buffer) {
  Writeclipped(first, last, row, planar::width, planar::height, [&](int16_t from, int16_t to) {
    int16_t x = from;
    for (; x <= to && (x & 7) != 0; ++x) Putplanarpixel(x, row, buffer[x]);
    for (; to - x >= 7; x = static_cast<int16_t>(x + 8)) {
      const uint16_t offset = planar::Offset(x, row);
#pragma GCC unroll 8
      for (int bit = 0; bit < 8; ++bit) Putplanarbit(offset, static_cast<uint8_t>(0x80 >> bit), buffer[x + bit]);
    }
    for (; x <= to; ++x) Putplanarpixel(x, row, buffer[x]);
  });
}

// The unchained and banked rows work out the row's start once, as a local: a store to
// display memory may alias modeWidth, which would otherwise be read again for every pixel.
// The unchained row goes four pixels at a time where it can, as the planar row goes a byte
// at a time: the four pixels of a display byte, one per plane, with constant map masks.
[[gnu::noinline]] void Writeunchained(int16_t first, int16_t last, int16_t row, const uint8_t* buffer) {
  Writeclipped(first, last, row, modeWidth, modeHeight, [&](int16_t from, int16_t to) {
    const uint16_t rowStart = Unchainedrowstart(row);
    int16_t x = from;
    for (; x <= to && (x & 3) != 0; ++x) Putunchained(rowStart, x, buffer[x]);
    for (; to - x >= 3; x = static_cast<int16_t>(x + 4)) {
      const uint16_t offset = Unchainedinrow(rowStart, x);
#pragma GCC unroll 4
      for (int plane = 0; plane < 4; ++plane) Putunchainedplane(offset, plane, buffer[x + plane]);
    }
    for (; x <= to; ++x) Putunchained(rowStart, x, buffer[x]);
  });
}

// The banked row selects the window once for each run of addresses in one bank: the other
// pixels of the run would find their bank selected already.
[[gnu::noinline]] void Writebanked(int16_t first, int16_t last, int16_t row, const uint8_t* buffer) {
  Writeclipped(first, last, row, modeWidth, modeHeight, [&](int16_t from, int16_t to) {
    const uint32_t start = Bankedaddress(from, row), end = Bankedaddress(to, row);
    const uint8_t* pixel = buffer + from;
    for (uint32_t address = start; address <= end;) {
      const uint32_t runEnd = std::min(end, address | 0xFFFFu);
      const auto count = static_cast<uint16_t>(runEnd - address + 1);
      // The run's stores, one byte after another at ascending window offsets, as a string store.
      pc::Pokeblock(videoSegment, Selectwindow(address), pixel, count);
      pixel += count;
      address = runEnd + 1;
    }
  });
}

}  // namespace

int16_t Detectadapter() {
  pc::Registers information;
  information.ax = 0x1200;
  information.bx = 0x5510;  // BH = 55h stays when no EGA BIOS answers
  pc::Int10(information);
  if (information.bh() == 0x55) return noAdapter;
  pc::Registers combination;
  combination.ax = 0x1A00;
  pc::Int10(combination);
  return combination.al() == 0x1A ? vgaAdapter : egaAdapter;
}

void Initializegraphics() {
  Resolvetype();
  Setmode();
  const bool sixteenColours = VideoType == EGA || VideoType == VGA16;
  nearestMap = sixteenColours ? nearestMap16 : nearestMap256;
  partnerMap = sixteenColours ? partnerMap16 : partnerMap256;
}

void Readscanline(int16_t first, int16_t last, int16_t row, uint8_t* buffer) {
  if (last < first) return;
  Withpixelreader("Error in Readscanline case", [&](auto readPixel) {
    if (!Clipcolumns(first, last)) return;
    if (!Onrow(row)) {
      std::fill(buffer + first, buffer + last + 1, uint8_t{0});
      return;
    }
    for (int16_t x = first; x <= last; ++x) buffer[x] = readPixel(x, row);
  });
}

void Writescanline(int16_t first, int16_t last, int16_t row, const uint8_t* buffer) {
  if (last < first) return;
  switch (VideoType) {
    case EGA:
    case VGA16:
      return Writeplanar(first, last, row, buffer);
    case VGA256:
      if (!Clipcolumns(first, last) || !Onrow(row)) return;
      pc::Pokeblock(videoSegment, Linearoffset(first, row), buffer + first,
                    static_cast<uint16_t>(last - first + 1));
      return;
    case VGA256X:
      return Writeunchained(first, last, row, buffer);
    case SVGA:
      return Writebanked(first, last, row, buffer);
    default:
      Fatalerror("Error in Writescanline case");
  }
}
