// The four help screens shown on F1.
#pragma once

#include <string>

void Showhelp();

// What the help screens say of the options and video modes (all but the first screen),
// as plain lines, so that the host's --help says the same.
std::string Optionshelp();
