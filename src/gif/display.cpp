/*
 * Takes one picture from its header to the closing key. Showgif reads the header and screen
 * descriptor, sets up the mode and geometry, then acts on introducer bytes until stopDisplay is
 * set. Showimage prepares colours and buffers, finds the screen rectangle the image covers,
 * decodes, waits and disposes of the image. The save, restore and fill steps share that rectangle
 * and screenLine, so the bounds must not change between Saveunderimage and Restoreunderimage.
 */
#include "gif/display.h"

#include <algorithm>
#include <cstring>

#include "colour/adjust.h"
#include "colour/palette.h"
#include "colour/pixelate.h"
#include "colour/tables.h"
#include "frame/fatal.h"
#include "frame/settings.h"
#include "gif/geometry.h"
#include "gif/lzw.h"
#include "gif/stream.h"
#include "pc/pc.h"
#include "shell/screen.h"
#include "video/driver.h"

uint8_t* rowBuffer = nullptr;
uint16_t* interleaveTable = nullptr;
uint8_t* saveArea = nullptr;
int16_t visibleTop = 0;
int16_t visibleBottom = 0;
int16_t visibleLeft = 0;
int16_t visibleRight = 0;
uint8_t screenLine[screenLineLength];

namespace {

constexpr int escapeKey = 27;
constexpr int imageIntroducer = 0x2C;
constexpr int extensionIntroducer = 0x21;
constexpr int delayStepMs = 10;

// One key; an extended key's second code is read too.
void Readkey() {
  if (pc::Getch() == 0) pc::Getch();
}

// First and last map position in first..last whose picture position lies in low..high;
// an image outside the map gives first > last.
void Visiblerange(const uint16_t* map, int16_t first, int16_t last, uint16_t low, uint16_t high,
                  int16_t& visibleFirst, int16_t& visibleLast) {
  // Searching from both ends relies on a map that never decreases. With map 0,0,1,1,2,2 and low
  // and high both 1 the result is 2..3; with both 9 it is 6..5, which is empty.
  int start = first;
  while (start <= last && map[start] < low) ++start;
  int end = last;
  while (end >= first && map[end] > high) --end;
  visibleFirst = static_cast<int16_t>(start);
  visibleLast = static_cast<int16_t>(end);
}

bool Rangeempty() { return visibleTop > visibleBottom || visibleLeft > visibleRight; }

// An empty range such as 6..5 gives 0, so Rangeempty is asked before this is used as a size.
int16_t Visiblecolumns() { return static_cast<int16_t>(visibleRight - visibleLeft + 1); }

void Saveunderimage() {
  saveArea = nullptr;
  if (Rangeempty()) return;
  // Counted in 32 bits: a full 640 x 480 screen takes 307200 bytes.
  const auto bytes = static_cast<uint32_t>(visibleBottom - visibleTop + 1) * static_cast<uint32_t>(Visiblecolumns());
  saveArea = static_cast<uint8_t*>(pc::Farmalloc(bytes));
  if (saveArea == nullptr) return;  // the image is shown all the same, without its disposal
  uint8_t* save = saveArea;
  for (int16_t row = visibleTop; row <= visibleBottom; ++row) {
    Readscanline(visibleLeft, visibleRight, row, screenLine);
    // screenLine is indexed by screen column, while the save area holds just the visible columns,
    // row after row without gaps.
    std::memcpy(save, screenLine + visibleLeft, static_cast<size_t>(Visiblecolumns()));
    save += Visiblecolumns();
  }
}

void Restoreunderimage() {
  // Null after an empty range or a failed allocation; the image then stays on the screen.
  if (saveArea == nullptr) return;
  const uint8_t* save = saveArea;
  for (int16_t row = visibleTop; row <= visibleBottom; ++row) {
    std::memcpy(screenLine + visibleLeft, save, static_cast<size_t>(Visiblecolumns()));
    Writescanline(visibleLeft, visibleRight, row, screenLine);
    save += Visiblecolumns();
  }
  pc::Farfree(saveArea);
  saveArea = nullptr;
}

void Fillimagearea(uint8_t value) {
  if (Rangeempty()) return;
  std::memset(screenLine + visibleLeft, value, static_cast<size_t>(Visiblecolumns()));
  for (int16_t row = visibleTop; row <= visibleBottom; ++row) {
    Writescanline(visibleLeft, visibleRight, row, screenLine);
  }
}

void Waitdelay() {
  const uint32_t delayMs = graphicControl.delayTime * 10U;
  // Short steps let a key cut the wait: a delayTime of 50 gives 500 ms, at most 50 steps.
  for (uint32_t elapsedMs = 0; elapsedMs < delayMs; elapsedMs += delayStepMs) {
    pc::Delay(delayStepMs);
    if (pc::Kbhit()) {
      pc::Getch();
      break;
    }
  }
}

void Allocatebuffers() {
  const GifImage& image = gifImage;
  // A zero-sized image still gets a buffer: it decodes to nothing, which is not a lack of memory.
  rowBuffer = static_cast<uint8_t*>(pc::Farmalloc(std::max<uint32_t>(image.imageWidth, 1)));
  if (rowBuffer == nullptr) Fatalerror("not enough memory for image");
  if (!image.interlaced) return;
  interleaveTable = static_cast<uint16_t*>(pc::Farmalloc(2U * std::max<uint32_t>(image.imageHeight, 1)));
  if (interleaveTable == nullptr) {
    // Fatalerror does not return, so the row buffer is given back first.
    pc::Farfree(rowBuffer);
    rowBuffer = nullptr;
    Fatalerror("not enough memory for GIF interleave table");
  }
  Buildinterleavetable(interleaveTable, image.imageHeight);
}

void Freebuffers() {
  pc::Farfree(rowBuffer);
  rowBuffer = nullptr;
  pc::Farfree(interleaveTable);
  // Allocatebuffers sets this only for interlaced images; an old pointer left here would be freed
  // again after a later plain image.
  interleaveTable = nullptr;
}

}  // namespace

void Fillbackground() {
  const GifPicture& picture = gifPicture;
  // Index 0 counts as no background, and the screen is left as it is.
  if (!picture.hasGlobalTable || picture.backgroundIndex == 0) return;
  uint8_t fill = colorRemap[picture.backgroundIndex];
  if (fixedPalette != 0) {
    // Three bytes per colour: index 5 starts at byte 15.
    const uint8_t* entry = gifImage.colorTable + 3 * picture.backgroundIndex;
    fill = nearestMap[mapIndex(entry[0], entry[1], entry[2])];
  }
  std::memset(screenLine, fill, static_cast<size_t>(std::clamp<int16_t>(screenWidth, 0, screenLineLength)));
  for (int16_t row = 0; row < screenHeight; ++row) {
    Writescanline(0, static_cast<int16_t>(screenWidth - 1), row, screenLine);
  }
}

void Showimage() {
  Readimagedescriptor();
  const GifImage& image = gifImage;
  GraphicControl& control = graphicControl;
  Adjustcolors(image.colorTable, gifPicture.colorCount);
  Initpalette(image.colorTable, gifPicture.colorCount);
  Allocatebuffers();

  const DisplayGeometry& g = displayGeometry;
  Visiblerange(g.rowMap, g.displayTop, g.displayBottom, image.imageTop, image.imageBottom, visibleTop,
               visibleBottom);
  Visiblerange(g.columnMap, g.displayLeft, g.displayRight, image.imageLeft, image.imageRight, visibleLeft,
               visibleRight);
  // Painted only when the image touches none of the four screen edges.
  if (visibleTop != 0 && visibleBottom != screenHeight - 1 && visibleLeft != 0 &&
      visibleRight != screenWidth - 1) {
    Fillbackground();
  }
  // Saved after the background is painted and before decoding draws over it.
  if (control.disposalMethod == 3) Saveunderimage();

  Decoderaster();
  Pixelate();
  // Decoding reads both buffers for each row it hands on, so they are freed only now.
  Freebuffers();

  // The delay comes before the disposal, or the image would vanish at once.
  if (control.delayTime != 0) Waitdelay();
  if (control.disposalMethod == 2) Fillimagearea(gifPicture.backgroundIndex);
  if (control.disposalMethod == 3) Restoreunderimage();
  // These values serve one image; the next must not inherit its delay or disposal.
  control.disposalMethod = 0;
  control.delayTime = 0;
  control.transparentFlag = false;
}

void Showgif() {
  GifPicture& picture = gifPicture;
  picture.stopDisplay = false;
  Readgifheader();
  if (picture.stopDisplay) return;
  Readscreendescriptor();
  picture.pictureColors = picture.colorCount;

  if (viewSettings.information != 0) {
    Hightone();
    Placetext(messageArea, 0, 0);
    pc::Cprintf(" GIF image %d x %d %d colors", picture.pictureWidth, picture.pictureHeight,
                picture.pictureColors);
    const int key = pc::Getch();
    // Escape leaves before the graphics mode is set and skips the closing key wait.
    if (key == escapeKey) {
      picture.stopDisplay = true;
      return;
    }
    if (key == 0) pc::Getch();
  }

  Initializegraphics();
  // Needs the screen size of the chosen mode, hence after Initializegraphics.
  Setupgeometry();

  while (!picture.stopDisplay) {
    const int introducer = Readbyte();
    if (introducer == imageIntroducer) {
      Showimage();
    } else if (introducer == extensionIntroducer) {
      Readextension();
    } else if (introducer != 0) {
      // Zero bytes between blocks are skipped; any other value, the negative one at the file's end
      // included, ends the picture.
      picture.stopDisplay = true;
    }
  }

  Hightone();
  // Decoderaster only notices a key and does not read it, so a key that stopped decoding can also
  // satisfy this wait.
  Readkey();
}
