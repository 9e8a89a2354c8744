// The displays a run can show the emulated PC on, one row each in the table of display.cpp;
// --display takes their names, and its check, its message and --help (usage.h) are derived
// from the rows.
//
// To add a display: write its host (a pc::Host whose creation gives nullptr, and why,
// when it cannot run here), then add one row: its name, what --help says of it, whether "auto" tries it
// (rows are tried in table order) and the function that creates it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/host_options.h"
#include "pc/machine.h"

namespace host {

struct DisplayRow {
  std::string_view name;     // as written after --display=
  std::string_view meaning;  // what --help says of it
  bool triedByAuto;
  // The host for this display, or nullptr when it cannot run here (no terminal, no
  // window system); it may say why in whyNot, or on standard error.
  std::unique_ptr<pc::Host> (*create)(const HostOptions& options, std::string& whyNot);
};

std::span<const DisplayRow> Displays();
// nullptr when no display has that name.
const DisplayRow* FindDisplay(std::string_view name);
// False and a message naming every display when options.display names none of them.
bool CheckDisplay(const HostOptions& options, std::string& error);

// The host for options.display; nullptr and a message (without "velmo: ") when that
// display cannot run here.
std::unique_ptr<pc::Host> CreateHost(const HostOptions& options, std::string& error);

}  // namespace host
