// The host's own command-line words, which come before the program's:
//   --display=none|auto|terminal|window   --adapter=NAME   --vram=256|512|1024
//   --mount=X:HOSTDIR (repeatable)   --farheap=KB   --keys=SCRIPT   --snapshot=DIR   --mute
// Scanning stops at the first word that is not one of them; a word that begins with "--"
// but is not of the form "--name" or "--name=value" of a host option (such as "--" or
// "--help") is the program's, and so is everything after it. A host option name that is
// unknown, misspelt or given a bad value is an error.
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
  std::vector<std::string> programArguments;  // the program's name first
};

// The exit status of a run refused for its host options.
constexpr int usageErrorStatus = 2;

// nullopt and a message (without "velmo: ") for bad host options.
std::optional<HostOptions> ParseHostOptions(int argumentCount, const char* const* arguments, std::string& error);

std::optional<pc::AdapterKind> AdapterNamed(std::string_view name);

}  // namespace host
