// --export=FILE: a headless run writes the final screen of its picture (the one at the
// picture's key wait) to FILE.png, or the whole display to FILE.gif (every screen the
// viewer showed while it waited, with the time it waited, and the final screen). The
// file appears only when complete.
#pragma once

#include <optional>
#include <string>

#include "host/gif_animation.h"
#include "host/host_options.h"
#include "host/picture_argument.h"
#include "pc/machine.h"

namespace host {

// Checks --export against the rest of the command line before the program starts, and
// makes the run headless. False and a message (without "velmo: ") when it cannot be done.
bool CheckExport(HostOptions& options, PictureArgument picture, std::string& error);

// What a finished export wrote: the screen's size and the frames of the file (1 for a PNG).
struct ExportedPicture {
  int width = 0, height = 0, frames = 0;
};

class ScreenExport {
 public:
  explicit ScreenExport(std::string path);

  // Whether Delay needs the screens at the viewer's waits.
  bool RecordsDelays() const { return animation_.has_value(); }
  // The viewer waited milliseconds (the speaker silent) with screen shown.
  bool Delay(const pc::ScanOut& screen, uint32_t milliseconds, std::string& error);
  // The screen last given to Delay is still shown, milliseconds more; false when there is
  // no such frame to lengthen (then Delay needs the screen).
  bool Lengthen(uint32_t milliseconds);
  // The screen at a key wait of the picture.
  bool PictureWait(const pc::ScanOut& screen, std::string& error);
  // Writes the file; false and a reason when nothing was shown or it cannot be written.
  bool Finish(std::string& error);
  // After a Finish that succeeded.
  const std::optional<ExportedPicture>& Written() const { return written_; }

 private:
  std::string path_;
  std::optional<pc::ScanOut> last_;         // FILE.png: the latest picture wait
  std::optional<GifAnimation> animation_;  // FILE.gif
  std::optional<ExportedPicture> written_;
};

}  // namespace host
