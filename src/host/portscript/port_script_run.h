// Runs a port script on the current machine (pc::MakeCurrent) through the program's own
// calls of pc.h, so every operation takes the path a DOS program's would.
#pragma once

#include <string>
#include <vector>

#include "host/portscript/port_script.h"

namespace host {

// One result line per recording step, in script order: "LINE TOKENS = VALUE".
std::vector<std::string> RunPortScript(const PortScript& script);

}  // namespace host
