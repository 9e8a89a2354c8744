/*
 * Checks an export request before the run and then collects the screens that go into the file.
 * CheckExport refuses a path or option combination that cannot work and otherwise forces the
 * headless display. A ScreenExport then works in one of two ways, fixed at construction: with
 * animation_ set, screens are added to a GIF as they come; without it, the latest picture wait is
 * kept for a PNG. Finish comes last and fills in written_ once the file is done.
 */
#include "host/screen_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/output_paths.h"
#include "host/snapshot.h"

namespace host {
namespace {

enum class Format { png, gif };

// Letter case is ignored, so "A.PNG" is a PNG; another extension, or none, gives nullopt.
std::optional<Format> FormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  if (extension == ".png") return Format::png;
  if (extension == ".gif") return Format::gif;
  return std::nullopt;
}

}  // namespace

// The first failing test supplies the message. options.display changes only when all tests pass,
// and not at all without an export path.
bool CheckExport(HostOptions& options, PictureArgument picture, std::string& error) {
  const std::string& path = options.exportPath;
  if (path.empty()) return true;
  const std::string word = "--export=" + path;
  const std::filesystem::path file(path);
  const std::string directory = file.has_parent_path() ? file.parent_path().string() : ".";
  struct stat status {};
  if (!FormatOf(path) || file.filename() == file.extension()) {
    error = word + ": the export is FILE.png or FILE.gif";
  } else if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    // Creating a file needs both write and search permission on its directory.
    error = word + ": " + directory + " is not a directory";
  } else if (access(directory.c_str(), W_OK | X_OK) != 0) {
    // A failing stat is fine here: the file need not exist yet.
    error = word + ": cannot write in " + directory + " (" + std::strerror(errno) + ")";
  } else if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    error = word + ": " + path + " is a directory";
  } else if (picture == PictureArgument::file && IdentityOf(path) == IdentityOf(options.picturePath)) {
    error = word + ": that is the picture itself; the export would replace it";
  } else if (picture != PictureArgument::file && picture != PictureArgument::unknown &&
             !(picture == PictureArgument::several && options.pictureEnd - options.firstPicture == 1)) {
    error = word + ": name the GIF file to export after the options";
  } else if (options.displayNamed && options.display != "none") {
    error = word + ": an export runs headless, not with --display=" + options.display;
  } else {
    options.display = "none";
    return true;
  }
  return false;
}

ScreenExport::ScreenExport(std::string path) : path_(std::move(path)) {
  // Reads path_, as the parameter has been moved from.
  if (FormatOf(path_) == Format::gif) animation_.emplace(path_);
}

// Text screens and PNG exports count as success with nothing recorded.
bool ScreenExport::Delay(const pc::ScanOut& screen, uint32_t milliseconds, std::string& error) {
  return !animation_ || screen.text || animation_->Show(screen, milliseconds, error);
}

bool ScreenExport::Lengthen(uint32_t milliseconds) { return animation_ && animation_->Lengthen(milliseconds); }

bool ScreenExport::PictureWait(const pc::ScanOut& screen, std::string& error) {
  // The final screen gets no waiting time of its own.
  if (animation_) return animation_->Show(screen, 0, error);
  last_ = screen;
  return true;
}

bool ScreenExport::Finish(std::string& error) {
  // Tested first, so *last_ below is never read empty.
  if (animation_ ? animation_->Empty() : !last_) {
    error = "no picture was shown";
    return false;
  }
  if (animation_) {
    if (!animation_->Finish(error)) return false;
    written_ = {animation_->Width(), animation_->Height(), animation_->Frames()};
    return true;
  }
  if (!WritePng(path_, *last_, error)) return false;
  written_ = {last_->width, last_->height, 1};
  return true;
}

}  // namespace host
