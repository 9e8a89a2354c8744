// Runs a port script (the register-level script format of the DOSBox cross-check: one
// bus operation per line, hex numbers, "as NAME" captures and "$NAME" expressions) on the
// current machine and prints one result line per recording operation, in that tool's
// format, so the output can be compared line by line with the recorded answers.
#pragma once

#include <string>
#include <vector>

namespace pc::test {

// The result lines ("LINE OP ARGS = VALUE"); a malformed line throws std::invalid_argument.
std::vector<std::string> RunPortScript(const std::string& script);

}  // namespace pc::test
