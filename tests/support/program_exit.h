// Lets a test see the program end: an exit handler that unwinds with the status instead
// of ending the process, so Fatalerror and Exitprogram can be tested in-process.
#pragma once

namespace testing_support {

struct ProgramExit {
  int status = 0;
};

// Installs the handler that throws ProgramExit{status}; the destructor restores the
// process exit.
class ExitTrap {
 public:
  ExitTrap();
  ~ExitTrap();
  ExitTrap(const ExitTrap&) = delete;
  ExitTrap& operator=(const ExitTrap&) = delete;
};

}  // namespace testing_support
