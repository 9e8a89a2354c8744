/*
 * Collects screens into one animated GIF that reaches its destination only when complete. Show
 * holds one pending frame whose time can still grow; a different screen sends that frame to
 * Encode, and Finish encodes the last one, closes the GIF and commits the file. Encode opens the
 * temporary file at the first frame, and from then on writes only the rectangle that differs from
 * previous_. The open GIF owns the file's descriptor, so closing it must be followed by telling
 * file_ that the descriptor is gone.
 */
#include "host/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/indexed_colours.h"

namespace host {
namespace {

// GIF delays are in hundredths of a second.
constexpr uint32_t longestDelay = 0xFFFF;

struct Rectangle {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle that holds every pixel of now that differs from before, which has
// the same size; empty when none does.
Rectangle Changed(const pc::ScanOut& before, const pc::ScanOut& now) {
  // A pixel is three bytes, and the rows follow each other without padding.
  const size_t rowBytes = static_cast<size_t>(now.width) * 3;
  auto rowDiffers = [&](int y) {
    const size_t start = static_cast<size_t>(y) * rowBytes;
    return !std::equal(now.rgb.begin() + static_cast<std::ptrdiff_t>(start),
                       now.rgb.begin() + static_cast<std::ptrdiff_t>(start + rowBytes),
                       before.rgb.begin() + static_cast<std::ptrdiff_t>(start));
  };
  int top = 0, bottom = now.height - 1;
  while (top <= bottom && !rowDiffers(top)) ++top;
  // Past this return the row top is known to differ, which stops the next loop without a bounds
  // check.
  if (top > bottom) return {};
  while (!rowDiffers(bottom)) --bottom;
  int left = now.width, right = -1;
  // Each row can only widen the span: the scans stop at the left and right found so far. With
  // changes at (5,2) and (3,4), row 2 gives left 5 and right 5, row 4 moves left to 3, and the
  // result is {3, 2, 3, 3}.
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* a = now.rgb.data() + static_cast<size_t>(y) * rowBytes;
    const uint8_t* b = before.rgb.data() + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < left; ++x)
      if (std::equal(a + x * 3, a + x * 3 + 3, b + x * 3) == false) {
        left = x;
        break;
      }
    for (int x = now.width - 1; x > right; --x)
      if (std::equal(a + x * 3, a + x * 3 + 3, b + x * 3) == false) {
        right = x;
        break;
      }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

// Reached with gif_ set when Finish did not close it; without Commit the destination keeps its old
// content.
GifAnimation::~GifAnimation() {
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    file_.Closed();
  }
}

// Returns false so that callers can report and leave in one statement.
bool GifAnimation::Failed(int code, std::string& error) {
  // A write that failed says why in errno (a full disk), which giflib's text does not.
  const bool writing = code == E_GIF_ERR_WRITE_FAILED || code == E_GIF_ERR_CLOSE_FAILED;
  error = path_ + ": " + (writing && errno != 0 ? std::strerror(errno) : GifErrorString(code));
  return false;
}

// A frame's delay goes into the file ahead of its pixels, so a frame is encoded only once a
// different screen shows that its time is complete.
bool GifAnimation::Show(const pc::ScanOut& screen, uint32_t milliseconds, std::string& error) {
  if (pending_ && pending_->screen.width == screen.width && pending_->screen.height == screen.height &&
      pending_->screen.rgb == screen.rgb) {
    return Lengthen(milliseconds);
  }
  if (pending_ && !Encode(*pending_, error)) return false;
  pending_ = Frame{screen, milliseconds};
  return true;
}

bool GifAnimation::Lengthen(uint32_t milliseconds) {
  if (!pending_) return false;
  pending_->milliseconds += milliseconds;
  return true;
}

bool GifAnimation::Encode(const Frame& frame, std::string& error) {
  const pc::ScanOut& screen = frame.screen;
  Rectangle area{0, 0, screen.width, screen.height};
  if (gif_ == nullptr) {
    if (!file_.Open(error)) return false;
    int code = 0;
    gif_ = EGifOpenFileHandle(file_.Descriptor(), &code);
    if (gif_ == nullptr) return Failed(code, error);
    // The graphics control extension that carries the delay belongs to GIF89a, and the version
    // goes out with the screen descriptor, so it is set first.
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, screen.width, screen.height, 8, 0, nullptr) == GIF_ERROR)
      return Failed(gif_->Error, error);
  } else if (screen.width != previous_.width || screen.height != previous_.height) {
    error = path_ + ": the screen changed its size during the picture";
    return false;
  } else {
    area = Changed(previous_, screen);
    // A screen like the one before still needs a frame to carry its time.
    if (area.width == 0) area = {0, 0, 1, 1};
  }

  // The limit of 256 colours applies to the rectangle, not the screen, as each frame brings its
  // own colour map.
  const std::optional<IndexedPixels> pixels = IndexColours(
      screen.rgb.data(), static_cast<size_t>(screen.width) * 3, area.left, area.top, area.width, area.height);
  if (!pixels) {
    error = path_ + ": a frame has more than 256 colours";
    return false;
  }
  // giflib takes only powers of two as map sizes: 5 colours give a map of 8, its last three
  // entries zero.
  int mapSize = 2;
  while (mapSize < static_cast<int>(pixels->palette.size())) mapSize *= 2;
  std::vector<GifColorType> colours(static_cast<size_t>(mapSize));
  for (size_t i = 0; i < pixels->palette.size(); ++i)
    colours[i] = {pixels->palette[i][0], pixels->palette[i][1], pixels->palette[i][2]};
  ColorMapObject* map = GifMakeMapObject(mapSize, colours.data());

  GraphicsControlBlock control{};
  // Every frame stays on the screen under the next one, which is what lets a frame hold only the
  // changed part.
  control.DisposalMode = DISPOSE_DO_NOT;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  // Rounds to the nearest hundredth: 44 ms become 4, 45 ms become 5.
  control.DelayTime = static_cast<int>(std::min((frame.milliseconds + 5) / 10, longestDelay));
  GifByteType extension[4];
  // Failed reads errno, so a value left by an earlier call must not pass for the reason of this
  // write.
  errno = 0;
  const size_t extensionSize = EGifGCBToExtension(&control, extension);
  bool written = map != nullptr &&
                 EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionSize), extension) != GIF_ERROR &&
                 EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, map) != GIF_ERROR;
  for (int y = 0; written && y < area.height; ++y) {
    auto* row = const_cast<GifPixelType*>(pixels->indices.data() + static_cast<size_t>(y) * static_cast<size_t>(area.width));
    written = EGifPutLine(gif_, row, area.width) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  if (!written) return map == nullptr ? Failed(E_GIF_ERR_NOT_ENOUGH_MEM, error) : Failed(gif_->Error, error);
  // Set only after the whole frame is written, since the next rectangle is measured against what
  // the file holds.
  previous_ = screen;
  ++frames_;
  return true;
}

bool GifAnimation::Finish(std::string& error) {
  if (pending_ && !Encode(*pending_, error)) return false;
  pending_.reset();
  int code = 0;
  errno = 0;
  // Closing writes the end of the GIF, so it can still fail, and then the file is not put in
  // place.
  const bool closed = EGifCloseFile(gif_, &code) != GIF_ERROR;
  gif_ = nullptr;
  file_.Closed();
  if (!closed) return Failed(code, error);
  return file_.Commit(error);
}

}  // namespace host
