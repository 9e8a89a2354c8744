// --manifest=FILE.tsv: one row a picture of a batch export, after a header row: input,
// output, status (exported, up-to-date, failed, interrupted, not-started), the program's
// message, width, height, frames and milliseconds. Tabs, newlines and backslashes in a
// field are written \t, \n and \\. The file appears when the batch ends, whole.
#pragma once

#include <string>
#include <vector>

#include "host/screen_export.h"

namespace host {

struct BatchRecord {
  enum class State { notStarted, exported, upToDate, failed, interrupted };
  std::string input, output;
  State state = State::notStarted;
  std::string message;        // the program's message, or why the file was not written
  ExportedPicture picture;    // what was written (zeros when nothing was)
  long long milliseconds = 0;  // the picture's real time, start to end
};

std::string ManifestText(const std::vector<BatchRecord>& records);

}  // namespace host
