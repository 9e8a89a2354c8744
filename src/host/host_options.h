// The host's own command-line words, which come before the program's:
//   --display=none|auto|terminal|window   --adapter=NAME   --vram=256|512|1024
//   --mount=X:HOSTDIR (repeatable)   --farheap=KB   --keys=SCRIPT   --snapshot=DIR   --mute
//   --graphics=kitty|sixel|blocks   --smooth   --integer
// A host option word is "--" and a name of letters, followed by "=value" or being one of
// the names above. Scanning stops at the first other word (such as "-m", "--" or "--help"):
// it and everything after it are the program's. A "--name=value" whose name is unknown, or a
// host option with a bad or missing value, is an error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"
#include "pc/machine.h"

namespace host {

struct HostOptions {
  std::string display = "auto";
  pc::MachineConfig machine;
  KeyScript keys;
  std::string snapshotDirectory;  // empty: no snapshots
  bool mute = false;
  std::string graphics;  // the terminal's picture protocol; empty: ask the terminal
  bool smooth = false;   // filtered instead of sharp scaling in the window
  bool integer = false;  // whole multiples only in the window
  std::vector<std::string> programArguments;  // the program's name first
};

// The exit status of a run refused for its host options.
constexpr int usageErrorStatus = 2;

// nullopt and a message (without "velmo: ") for bad host options.
std::optional<HostOptions> ParseHostOptions(int argumentCount, const char* const* arguments, std::string& error);

std::optional<pc::AdapterKind> AdapterNamed(std::string_view name);

}  // namespace host
