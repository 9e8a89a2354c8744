// The choice of display for --display: a table of the displays built into this program.
// A front-end adds one entry to the table in display.cpp.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "host/host_options.h"
#include "pc/machine.h"

namespace host {

struct DisplayChoice {
  std::string_view name;  // as written after --display=
  // The host for this display, or nullptr when it cannot run here (no terminal, no
  // window system); it may say why in whyNot, or on standard error.
  std::unique_ptr<pc::Host> (*create)(const HostOptions& options, std::string& whyNot);
};

// The displays that "auto" tries, in order, before it falls back to "none".
std::span<const DisplayChoice> Displays();

// The host for options.display; nullptr and a message (without "velmo: ") when the display
// asked for is not built in or cannot run. "auto" falls back to the headless host with a
// hint on standard error.
std::unique_ptr<pc::Host> CreateHost(const HostOptions& options, std::string& error);

}  // namespace host
