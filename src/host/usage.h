// What --help prints: the synopsis, a line for each host option and each display (from
// their tables), the program's options as its help screens give them, and where to read more.
#pragma once

#include <string>

namespace host {

std::string HelpText();

}  // namespace host
