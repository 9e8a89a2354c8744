#include "support/program_exit.h"

#include "pc/machine.h"

namespace testing_support {
namespace {

[[noreturn]] void ThrowProgramExit(int status) { throw ProgramExit{status}; }

}  // namespace

ExitTrap::ExitTrap() { pc::SetExitHandler(ThrowProgramExit); }
ExitTrap::~ExitTrap() { pc::SetExitHandler(nullptr); }

}  // namespace testing_support
