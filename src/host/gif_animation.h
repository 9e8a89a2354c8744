// An animated GIF of what the screen showed: one frame per screen, each with the time it
// was shown, encoded by giflib as the screens come. A frame holds only the rectangle that
// changed since the one before, in the colours of that rectangle; it plays once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/file_replacement.h"
#include "pc/machine.h"

struct GifFileType;

namespace host {

class GifAnimation {
 public:
  explicit GifAnimation(std::string path) : file_(path), path_(std::move(path)) {}
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  // The screen was shown for milliseconds more; the same screen as just before lengthens
  // its frame. False and a reason when the file cannot be written.
  bool Show(const pc::ScanOut& screen, uint32_t milliseconds, std::string& error);
  // The screen shown last is shown milliseconds more; false when none is.
  bool Lengthen(uint32_t milliseconds);
  bool Empty() const { return !pending_; }
  // Writes the last frame and puts the file in place.
  bool Finish(std::string& error);
  // The frames encoded so far and the screen's size.
  int Frames() const { return frames_; }
  int Width() const { return previous_.width; }
  int Height() const { return previous_.height; }

 private:
  struct Frame {
    pc::ScanOut screen;
    uint32_t milliseconds = 0;
  };
  bool Encode(const Frame& frame, std::string& error);
  bool Failed(int code, std::string& error);

  FileReplacement file_;
  std::string path_;
  GifFileType* gif_ = nullptr;
  std::optional<Frame> pending_;  // shown, its time still growing
  pc::ScanOut previous_;          // the last frame encoded
  int frames_ = 0;
};

}  // namespace host
