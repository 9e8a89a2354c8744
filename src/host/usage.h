// What --help prints: the synopsis, a line for each host option and each display (from
// their tables), and where the program's own options are described.
#pragma once

#include <string>

namespace host {

std::string HelpText();

}  // namespace host
