// The headless host: when scripted keys are pressed, the end of the script, snapshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/headless_host.h"
#include "host/snapshot.h"
#include "pc/pc.h"
#include "support/png_reader.h"
#include "support/test_machine.h"

namespace {

using testing_support::ProgramExit;
using testing_support::TemporaryDirectory;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// With no directory given the snapshot directory stays empty; tests that look at the written files
// pass the path of a TemporaryDirectory.
TestMachineOptions Keys(std::string script, std::string snapshotDirectory = {}) {
  TestMachineOptions options;
  options.keys = std::move(script);
  options.snapshotDirectory = std::move(snapshotDirectory);
  return options;
}

// The next key read, which must end the run as failed; returns what the host wrote on
// standard error.
std::string FailedRunMessage() {
  ::testing::internal::CaptureStderr();
  // The failed read is expected to leave Getch as a thrown ProgramExit. ADD_FAILURE records a
  // missing exit without returning, so control still reaches GetCapturedStderr, which has to be
  // called to end the capture.
  try {
    pc::Getch();
    ADD_FAILURE() << "the run went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, host::HeadlessHost::runFailedStatus);
  }
  return ::testing::internal::GetCapturedStderr();
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Kbhit stays false although the script still holds keys: an unmarked key is pressed only once a
// read has to wait for it.
TEST(HeadlessHostTest, AScriptedKeyIsPressedOnlyWhenTheProgramBlocks) {
  TestMachine machine(Keys("ab"));
  EXPECT_FALSE(pc::Kbhit());
  EXPECT_EQ(pc::Getch(), 'a');
  EXPECT_FALSE(pc::Kbhit());
  EXPECT_EQ(pc::Getch(), 'b');
}

// The x is marked, so it is there before anything blocks. Enter is not marked and waits for its
// read; taking it presses Esc and F1 together. F1 has no ASCII code and so takes two reads, a 0
// and then its scan code 59.
TEST(HeadlessHostTest, AKeyMarkedNowIsSeenByTheNextKeyTest) {
  TestMachine machine(Keys("{now}x{Enter}{now}{Esc}{now}{F1}"));
  EXPECT_TRUE(pc::Kbhit());
  EXPECT_EQ(pc::Getch(), 'x');
  EXPECT_FALSE(pc::Kbhit());
  EXPECT_EQ(pc::Getch(), 13);
  EXPECT_TRUE(pc::Kbhit());  // pressed at once after Enter was taken, both of them
  EXPECT_EQ(pc::Getch(), 27);
  EXPECT_EQ(pc::Getch(), 0);
  EXPECT_EQ(pc::Getch(), 59);
}

TEST(HeadlessHostTest, AKeyMarkedNowIsReadWithoutBlocking) {
  TemporaryDirectory shots;
  TestMachine machine(Keys("a{now}b", shots.Path()));
  EXPECT_EQ(pc::Getch(), 'a');
  EXPECT_EQ(pc::Getch(), 'b');
  EXPECT_EQ(machine.Host().SnapshotCount(), 1);  // only the read of "a" blocked
}

TEST(HeadlessHostTest, AfterTheScriptEveryReadGetsEscUntilTheLimit) {
  TestMachine machine(Keys("q"));
  EXPECT_EQ(pc::Getch(), 'q');
  // Every extra read has to block before it gets Esc (27), so Kbhit is tested first. ASSERT stops
  // at the first wrong read instead of repeating the failure for the whole loop. The message below
  // spells out 200, so it must change along with extraReadsAllowed.
  for (int read = 0; read < host::HeadlessHost::extraReadsAllowed; ++read) {
    ASSERT_FALSE(pc::Kbhit());
    ASSERT_EQ(pc::Getch(), 27) << read;
  }
  EXPECT_EQ(FailedRunMessage(),
            "velmo: the key script ended 200 key reads ago and the program still reads keys\n");
}

// The format is 25 rows of 80 characters, an empty line, then 25 rows with two hex digits for the
// attribute of each cell. Screen bytes come out as the Unicode form of their code page 437 glyphs.
TEST(HeadlessHostTest, TextSnapshotFormatIsExact) {
  TestMachine machine;
  pc::Textmode(3);
  // Background 1 and text color 14 make the attribute 1 * 16 + 14 = 0x1E, which is the "1E"
  // expected below.
  pc::Textbackground(1);
  pc::Textcolor(14);
  pc::Cprintf("Hi \x18\xC4\xDB");
  pc::Gotoxy(1, 25);
  pc::Textbackground(0);
  pc::Textcolor(7);
  pc::Cprintf("%c", 0x01);
  const std::string snapshot = host::TextSnapshot(machine.Machine().Scanout());

  // "Hi " and three glyphs fill 6 cells, so 74 spaces complete the row; the same 6 cells carry 1E
  // in the attribute part.
  std::string expected = "Hi \u2191\u2500\u2588" + std::string(74, ' ') + "\n";
  for (int row = 2; row <= 24; ++row) expected += std::string(80, ' ') + "\n";
  expected += "\u263A" + std::string(79, ' ') + "\n\n";
  std::string firstRow;
  for (int column = 1; column <= 80; ++column) firstRow += column <= 6 ? "1E" : "07";
  expected += firstRow + "\n";
  std::string plainRow;
  for (int column = 1; column <= 80; ++column) plainRow += "07";
  for (int row = 2; row <= 25; ++row) expected += plainRow + "\n";
  EXPECT_EQ(snapshot, expected);
}

TEST(HeadlessHostTest, EachBlockingReadWritesTheScreenBeforeTheKeyIsDelivered) {
  TemporaryDirectory shots;
  TestMachine machine(Keys("x", shots.Path()));
  pc::Textmode(3);
  pc::Cprintf("one");
  pc::Getch();
  pc::Gotoxy(1, 2);
  pc::Cprintf("two");
  // Taken before the second read, this is the screen that 0002.txt must hold.
  const std::string screen = host::TextSnapshot(machine.Machine().Scanout());
  pc::Getch();  // past the script's end: still a snapshot
  EXPECT_EQ(machine.Host().SnapshotCount(), 2);
  const std::string first = ReadFile(shots.Path() + "/0001.txt");
  EXPECT_EQ(first.substr(0, 3), "one");
  EXPECT_EQ(first.find("two"), std::string::npos);
  EXPECT_EQ(ReadFile(shots.Path() + "/0002.txt"), screen);
  EXPECT_FALSE(std::filesystem::exists(shots.Path() + "/0003.txt"));
}

TEST(HeadlessHostTest, GraphicsSnapshotsArePngsOfTheScanOut) {
  TemporaryDirectory shots;
  TestMachine machine(Keys("x", shots.Path()));
  pc::Registers mode;
  mode.ax = 0x0013;  // 320 x 200 x 256
  pc::Int10(mode);
  // The offset ends at 64001, below 65536, so the 16-bit counter cannot wrap and the loop ends.
  // The remainder by 251 fits a byte and varies the colors from row to row.
  for (uint16_t offset = 0; offset < 320 * 200; offset = static_cast<uint16_t>(offset + 7))
    pc::Pokeb(0xA000, offset, static_cast<uint8_t>(offset % 251));
  pc::Getch();
  const pc::ScanOut screen = machine.Machine().Scanout();
  ASSERT_FALSE(screen.text);
  std::optional<testing_support::RgbImage> image = testing_support::ReadPng(shots.Path() + "/0001.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, screen.width);
  EXPECT_EQ(image->height, screen.height);
  EXPECT_TRUE(image->rgb == screen.rgb);
}

// The script still holds a key, so it is the failed write that ends the run and not the limit on
// extra reads.
TEST(HeadlessHostTest, ASnapshotThatCannotBeWrittenEndsTheRun) {
  TemporaryDirectory shots;
  TestMachine machine(Keys("x", shots.Path() + "/missing"));
  EXPECT_EQ(FailedRunMessage(),
            "velmo: cannot write a snapshot: " + shots.Path() + "/missing/0001.txt: No such file or directory\n");
}

}  // namespace
