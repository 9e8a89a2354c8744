// The command line, read as GNU programs read theirs: host options, the program's options
// and picture paths in any order.
//
// The host options are listed once, in the table of host_options.cpp, which --help prints
// (usage.h). To add one: a field of HostOptions, its Set function and its row (with a
// letter for a short form such as "-j N"). A host option is written "--name=value" or
// "--name value" (a switch: "--name"), or by its letter as "-X value" or "-Xvalue".
//
// Every other word that begins with "-" is the program's: its own option scanner (the
// one its shell uses) tells which letters it holds and whether the next word is a value.
// The program's options go to it first, in their order, then the picture paths (every
// remaining word), then the words after "--", which end the scan and go to the program
// exactly as typed. Empty words are dropped: blanks separate the program's words.
// An unknown option, a value missing or bad: an error. --help and --version end the scan.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/batch_options.h"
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
  BatchOptions batch;             // --export-dir and its options
  bool mute = false;
  std::string graphics;  // the terminal's picture protocol; empty: ask the terminal
  bool smooth = false;   // filtered instead of sharp scaling in the window
  bool integer = false;  // whole multiples only in the window
  // The program's words: its name, its options, then the picture paths (from index
  // firstPicture up to pictureEnd), then the words after "--".
  std::vector<std::string> programArguments;
  size_t firstPicture = 1, pictureEnd = 1;
  std::string picturePath;  // the host file the program is handed, once found (picture_argument.h)
  std::string pictureWord;  // the one picture path as typed, found or not; empty: none named
  bool listedAlone = false;  // one picture too on a drive that lists it alone (a batch's worker)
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
  char letter = 0;  // the short form "-X"; never a letter of the program's options
};

// The host options, in the order --help lists them.
std::span<const HostOption> HostOptionTable();

}  // namespace host
