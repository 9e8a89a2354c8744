// The pictures of a batch export and the program's words that apply to each: the picture
// paths of the command line (those after "--" too), then the paths of --files-from.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"

namespace host {

struct BatchInputs {
  std::vector<std::string> programWords;  // the program's name, then its option words
  std::vector<std::string> pictures;      // host paths, in the order named
};

// Nullopt and a message (without "velmo: ") for an unreadable list, a list line that
// names no path, or no picture at all.
std::optional<BatchInputs> GatherBatchInputs(const HostOptions& options, std::string& error);

}  // namespace host
