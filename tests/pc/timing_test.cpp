// The machine's clock, the speaker's tone log and the far heap.
#include <gtest/gtest.h>

#include "pc/clock.h"
#include "pc/far_heap.h"
#include "pc/pc.h"
#include "pc/speaker.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// Counts what the machine asks of its host.
class CountingHost : public pc::Host {
 public:
  void WaitForKey(pc::Machine& machine) override { machine.Keys().Push({27, 1}); }
  void Poll(pc::Machine&) override {}
  void Sleep(pc::Machine&, uint32_t milliseconds) override { sleptMs += milliseconds; }
  void Speaker(pc::Machine&, uint32_t frequencyHz) override { speaker.push_back(frequencyHz); }
  uint64_t sleptMs = 0;
  std::vector<uint32_t> speaker;
};

TEST(ClockTest, DelaysAdvanceTheMachineTimeAndAskTheHostToSleep) {
  TestMachine machine;
  CountingHost host;
  machine.Machine().AttachHost(&host);
  pc::Delay(30);
  pc::Delay(0);
  pc::Delay(1000);
  EXPECT_EQ(machine.Machine().Time().NowMs(), 1030u);
  EXPECT_EQ(host.sleptMs, 1030u);
}

TEST(SpeakerTest, TonesAreLoggedWithStartAndDuration) {
  TestMachine machine;
  CountingHost host;
  machine.Machine().AttachHost(&host);
  pc::Delay(5);
  pc::Sound(2000);
  pc::Delay(30);
  pc::Nosound();
  pc::Nosound();  // silence twice is one silence
  pc::Sound(220);
  pc::Delay(20);
  pc::Sound(220);  // the same tone goes on
  pc::Delay(30);
  pc::Sound(440);  // a new tone ends the one sounding
  EXPECT_EQ(machine.Machine().Beeper().SoundingHz(), 440u);
  pc::Sound(0);
  EXPECT_EQ(machine.Tones(), (std::vector<pc::Tone>{{2000, 5, 30}, {220, 35, 50}, {440, 85, 0}}));
  EXPECT_EQ(host.speaker, (std::vector<uint32_t>{2000, 0, 220, 440, 0}));
  EXPECT_FALSE(machine.Machine().Beeper().SoundingHz());
}

TEST(FarHeapTest, BlocksCostWholeParagraphsAndTheLimitHolds) {
  EXPECT_EQ(pc::FarHeap::CostBytes(1), 32u);
  EXPECT_EQ(pc::FarHeap::CostBytes(16), 32u);
  EXPECT_EQ(pc::FarHeap::CostBytes(17), 48u);
  TestMachineOptions options;
  options.farHeapKB = 400;
  TestMachine machine(options);
  void* image = pc::Farmalloc(640 * 480);  // the largest block the program takes
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pc::Farmalloc(100 * 1024), nullptr);  // 300 KB + 100 KB and headers do not fit
  void* table = pc::Farmalloc(4096 * 4);
  ASSERT_NE(table, nullptr);
  pc::Farfree(image);
  void* again = pc::Farmalloc(100 * 1024);
  EXPECT_NE(again, nullptr);
  pc::Farfree(again);
  pc::Farfree(table);
  EXPECT_EQ(machine.Machine().Heap().UsedBytes(), 0u);
}

TEST(FarHeapTest, ZeroBytesNullAndUnknownPointersAreHarmless) {
  TestMachineOptions options;
  options.farHeapKB = 0;
  TestMachine machine(options);
  EXPECT_EQ(pc::Farmalloc(1), nullptr);
  EXPECT_EQ(pc::Farmalloc(0), nullptr);
  int local = 0;
  pc::Farfree(nullptr);
  pc::Farfree(&local);
  EXPECT_EQ(machine.Machine().Heap().BlockCount(), 0u);
}

TEST(FarHeapTest, BlocksStillHeldAreReleasedWithTheMachine) {
  TestMachine machine;
  ASSERT_NE(pc::Farmalloc(1000), nullptr);
  ASSERT_NE(pc::Farmalloc(2000), nullptr);
  EXPECT_EQ(machine.Machine().Heap().BlockCount(), 2u);
  // LeakSanitizer fails the run if the machine does not free them.
}

}  // namespace
