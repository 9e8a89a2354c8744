// Key codes, the key test, and Ctrl-Break through the program's handler.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/pc.h"
#include "support/test_machine.h"

namespace {

using testing_support::ProgramExit;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// Only the key script is set; the other options keep their defaults. The script is taken by value
// and moved, so a literal or a temporary can be passed.
TestMachineOptions Keys(std::string script) {
  TestMachineOptions options;
  options.keys = std::move(script);
  return options;
}

TEST(KeyboardTest, AnExtendedKeyGivesZeroThenItsScanCodeAndStaysWaitingBetween) {
  TestMachine machine;
  machine.Machine().Keys().Push({0, 72});
  machine.Machine().Keys().Push({'a', 30});
  EXPECT_TRUE(pc::Kbhit());
  EXPECT_EQ(pc::Getch(), 0);
  EXPECT_TRUE(pc::Kbhit());  // the scan code is still waiting
  EXPECT_EQ(pc::Getch(), 72);
  EXPECT_EQ(pc::Getch(), 'a');
  EXPECT_FALSE(pc::Kbhit());
}

TEST(KeyboardTest, WithoutAHostAReadGivesEsc) {
  TestMachine machine;
  // With no host and no key pushed, the read still returns, giving 27, and the poll after it shows
  // that nothing is left waiting.
  machine.Machine().AttachHost(nullptr);
  EXPECT_EQ(pc::Getch(), 27);
  EXPECT_FALSE(pc::Kbhit());
}

// Global because the handlers are plain functions and can capture nothing; a test that counts
// calls must zero it first.
int breakCalls = 0;
int ContinueAfterBreak() {
  ++breakCalls;
  return 1;
}
int EndAtBreak() {
  ++breakCalls;
  pc::Printf("break line\n");
  return 0;
}

TEST(KeyboardTest, CtrlBreakRunsTheHandlerAtTheNextReadPollOrWait) {
  struct Case {
    const char* name;
    // The lambdas below convert to this pointer type only while they capture nothing.
    void (*step)();
  };
  const std::vector<Case> cases{
      {"read", [] { pc::Getch(); }},
      {"poll", [] { pc::Kbhit(); }},
      {"wait", [] { pc::Delay(10); }},
  };
  for (const Case& c : cases) {
    // A new machine for each case keeps a leftover key or break from reaching the next one.
    TestMachine machine;
    pc::Ctrlbrk(ContinueAfterBreak);
    breakCalls = 0;
    machine.Machine().Keys().Push({'x', 45});
    machine.Machine().Keys().PressBreak();
    c.step();
    EXPECT_EQ(breakCalls, 1) << c.name;
    // No second break was pressed, so a count of 2 here would mean the first was not cleared once
    // handled.
    c.step();
    EXPECT_EQ(breakCalls, 1) << c.name << ": one break, one call";
  }
}

TEST(KeyboardTest, AHandlerResultOfZeroEndsTheProgram) {
  TestMachine machine(Keys("{Break}"));
  pc::Ctrlbrk(EndAtBreak);
  breakCalls = 0;
  try {
    pc::Getch();
    FAIL() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, pc::Keyboard::breakExitStatus);
  }
  EXPECT_EQ(breakCalls, 1);
  EXPECT_EQ(machine.Output(), "break line\n");
}

TEST(KeyboardTest, WithoutAHandlerCtrlBreakEndsTheProgram) {
  TestMachine machine(Keys("{now}{Break}"));
  EXPECT_THROW(pc::Kbhit(), ProgramExit);
}

TEST(ExitTest, ExitprogramFlushesAndReportsTheStatusAsDosDoes) {
  TestMachine machine;
  // The reported status is the low byte: -1 gives 255, and 256 + 7 = 263 gives 7.
  for (auto [status, reported] : std::vector<std::pair<int, int>>{{0, 0}, {-1, 255}, {256 + 7, 7}}) {
    try {
      pc::Exitprogram(status);
      FAIL() << "Exitprogram returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, reported) << status;
    }
  }
}

TEST(ExitTest, TheDefaultExitEndsTheProcessWithTheStatus) {
  // The statement runs in a child process, so neither the cleared exit handler nor the current
  // machine carries over to other tests.
  EXPECT_EXIT(
      {
        pc::SetExitHandler(nullptr);  // the test programs' own handler unwinds
        pc::Machine machine(pc::MachineConfig{});
        pc::MakeCurrent(&machine);
        pc::Exitprogram(-1);
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
