// A program exit inside a test unwinds instead of ending the test program: every test
// executable installs a handler that throws ProgramExit with the status. A test that
// expects the end catches it; anywhere else GoogleTest reports it as a failure of that
// test, with the status and the last line the program printed, and goes on.
#pragma once

#include <stdexcept>
#include <string>

namespace testing_support {

struct ProgramExit : std::runtime_error {
  ProgramExit(int exitStatus, const std::string& lastOutput);
  int status;
};

}  // namespace testing_support
