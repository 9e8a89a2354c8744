// One run of the program on an emulated PC, its host options checked: the machine is built,
// the display attached and the program started with its words, until it ends.
#pragma once

#include <optional>

#include "host/host_options.h"
#include "host/screen_export.h"

namespace host {

struct RunEnd {
  int status = 0;                       // the process's exit status
  std::optional<ExportedPicture> exported;  // what an export run wrote
};

// catchInterrupts: Ctrl-C in the shell that started the run is the PC's Ctrl-Break (a
// batch's worker leaves SIGINT to end it). False in error and a message (without
// "velmo: ") when the display cannot run here.
std::optional<RunEnd> RunProgram(HostOptions& options, bool catchInterrupts, std::string& error);

}  // namespace host
