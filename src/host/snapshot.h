// Screen snapshots of a headless run: DIR/NNNN.png for a graphics mode (the scan-out at its
// native size) and DIR/NNNN.txt for text mode (see TextSnapshot), each appearing only
// when complete.
#pragma once

#include <string>

#include "pc/machine.h"

namespace host {

// 25 lines of the 80 characters (code page 437 shown as UTF-8), an empty line, then 25
// lines of 160 hexadecimal digits: the attribute bytes of each row. Every line ends in "\n".
std::string TextSnapshot(const pc::ScanOut& screen);

// Writes screen as a PNG of the same pixels (see PngFile), from its indexed picture or else
// its rgb, through a FileReplacement: the file appears only when complete. False and a
// reason on failure.
bool WritePng(const std::string& path, const pc::ScanOut& screen, std::string& error);

class SnapshotWriter {
 public:
  explicit SnapshotWriter(std::string directory) : directory_(std::move(directory)) {}

  // Writes the next numbered snapshot (from 0001); false and a reason on failure.
  bool Write(const pc::ScanOut& screen, std::string& error);
  int Count() const { return count_; }
  // The path snapshot number (1-based) has or will have for a screen of this kind.
  std::string PathOf(int number, bool text) const;

 private:
  std::string directory_;
  int count_ = 0;
};

}  // namespace host
