// Runs a step that must end the program through the fatal-error path and checks how it
// ended: status 255, the one line on standard output, the screen back in text mode.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/dos.h"
#include "pc/machine.h"
#include "support/program_exit.h"

namespace giftest {

template <typename Step>
void ExpectFatal(pc::Machine* machine, const std::string& message, Step step) {
  std::string output;
  machine->Disk().CaptureOutput(&output);
  int status = -1000;
  try {
    step();
  } catch (const testing_support::ProgramExit& exit) {
    status = exit.status;
  }
  machine->Disk().CaptureOutput(nullptr);
  EXPECT_EQ(status & 0xFF, 255);
  EXPECT_EQ(output, "velmo: " + message + "\n");
  EXPECT_TRUE(machine->Scanout().text);
}

}  // namespace giftest
