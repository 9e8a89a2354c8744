// The host's own command-line words, which come before the program's. They are listed
// once, in the table of host_options.cpp, which --help prints (usage.h). To add one: a
// field of HostOptions, its Set function and its row.
// A host option word is "--" and a name of letters, followed by "=value" or being one of
// the names of the table. Scanning stops at the first other word (such as "-m" or "--"):
// it and everything after it are the program's. A "--name=value" whose name is unknown, or a
// host option with a bad or missing value, is an error. --help and --version end the scan.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_script.h"
#include "pc/machine.h"

namespace host {

struct HostOptions {
  enum class Request { run, help, version };
  Request request = Request::run;
  std::string display = "auto";
  bool displayNamed = false;  // --display was given
  pc::MachineConfig machine;
  KeyScript keys;
  std::string snapshotDirectory;  // empty: no snapshots
  std::string exportPath;         // empty: no export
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

struct HostOption {
  std::string_view name;
  std::string_view value;    // as --help writes it; empty for a switch, which takes no value
  std::string_view meaning;  // what --help says of it
  // Applies value; false and the reason (which follows "--name=value: ") when it is bad.
  bool (*set)(std::string_view value, HostOptions& options, std::string& error);
};

// The host options, in the order --help lists them.
std::span<const HostOption> HostOptionTable();

}  // namespace host
