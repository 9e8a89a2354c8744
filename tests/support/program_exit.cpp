#include "support/program_exit.h"

#include <gtest/gtest.h>

#include "pc/dos.h"
#include "pc/machine.h"

namespace testing_support {
namespace {

// The last line of what the current machine's program wrote to a captured standard
// output (uncaptured, it is on the test program's own output already).
std::string LastOutputLine() {
  std::string line;
  try {
    if (const std::string* output = pc::Current().Disk().CapturedOutput()) line = *output;
  } catch (const std::logic_error&) {
    return {};  // no machine is current
  }
  while (!line.empty() && line.back() == '\n') line.pop_back();
  return line.substr(line.find_last_of('\n') + 1);
}

[[noreturn]] void ThrowProgramExit(int status) { throw ProgramExit(status, LastOutputLine()); }

class ExitsUnwind : public testing::Environment {
 public:
  void SetUp() override { pc::SetExitHandler(ThrowProgramExit); }
  void TearDown() override { pc::SetExitHandler(nullptr); }
};

[[maybe_unused]] testing::Environment* const exitsUnwind = testing::AddGlobalTestEnvironment(new ExitsUnwind);

}  // namespace

ProgramExit::ProgramExit(int exitStatus, const std::string& lastOutput)
    : std::runtime_error("the program ended with status " + std::to_string(exitStatus) +
                         (lastOutput.empty() ? std::string() : " after printing \"" + lastOutput + "\"")),
      status(exitStatus) {}

}  // namespace testing_support
