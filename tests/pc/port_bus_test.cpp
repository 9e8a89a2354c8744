// The I/O bus as the program sees it: recording, 16-bit splits, open bus, CRTC protection,
// the attribute flip-flop and the indexes no chip defines.
#include <array>
#include <initializer_list>
#include <vector>

#include "machine_fixture.h"
#include "pc/port_bus.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

TEST_F(MachineTest, RecorderSeesOneSixteenBitWriteAndTheAdapterTwoBytes) {
  machine_.Bus().StartRecording();
  Outport(0x3C4, 0x0A02);
  Disable();
  Outportb(0x3CE, 0x08);
  const uint8_t value = Inportb(0x3CF);
  Enable();
  Registers call;
  call.ax = 0x1A00;
  Int10(call);
  const std::vector<BusAccess> expected{
      {BusAccess::Kind::write, 0x3C4, 0x0A02, 16, true},
      {BusAccess::Kind::write, 0x3CE, 0x08, 8, false},
      {BusAccess::Kind::read, 0x3CF, value, 8, false},
      {BusAccess::Kind::int10, 0x10, 0x1A00, 0, true},
  };
  EXPECT_EQ(machine_.Bus().Recorded(), expected);
  EXPECT_EQ(ReadIndexed(0x3C4, 0x02), 0x0A) << "index 02h then data 0Ah";
  EXPECT_EQ(machine_.Bus().RecordingLost(), 0u);
}

TEST_F(MachineTest, RecorderCountsWhatDoesNotFit) {
  machine_.Bus().StartRecording(2);
  for (int i = 0; i < 5; ++i) Outportb(0x3C8, 0);
  EXPECT_EQ(machine_.Bus().Recorded().size(), 2u);
  EXPECT_EQ(machine_.Bus().RecordingLost(), 3u);
}

TEST_F(MachineTest, UndecodedPortsReadFFAndAreListed) {
  EXPECT_EQ(Inportb(0x3DE), 0xFF);
  EXPECT_EQ(Inportb(0x1CF), 0xFF);
  EXPECT_EQ(Inportb(0x3B5), 0xFF) << "mono CRTC port while the colour one is decoded";
  Outportb(0x3CD, 0xAA);
  EXPECT_EQ(Inportb(0x3CD), 0xFF);
  const std::vector<UnclaimedAccess> expected{{0x3DE, false}, {0x1CF, false}, {0x3B5, false}, {0x3CD, true}, {0x3CD, false}};
  EXPECT_EQ(machine_.Bus().Unclaimed(), expected);
}

TEST_F(MachineTest, UndefinedIndexesReadZeroAndIgnoreWrites) {
  struct Case { uint16_t port; uint8_t index; };
  for (const Case& c : {Case{0x3C4, 0x05}, Case{0x3C4, 0x0B}, Case{0x3C4, 0x06}, Case{0x3CE, 0x09}, Case{0x3CE, 0x0F},
                        Case{0x3D4, 0x19}, Case{0x3D4, 0x1F}, Case{0x3D4, 0x33}}) {
    Outportb(c.port, c.index);
    Outportb(static_cast<uint16_t>(c.port + 1), 0x5A);
    EXPECT_EQ(ReadIndexed(c.port, c.index), 0x00) << std::hex << c.port << " " << int(c.index);
  }
  EXPECT_TRUE(machine_.Bus().Unclaimed().empty());
}

// Unwritable bits read 0, and the pixel paths, which read the per-pixel registers as
// written, see no more of them than a read does.
TEST_F(MachineTest, UnwritableBitsReadZeroAndDoNotReachThePixelPaths) {
  SetMode(0x12);
  struct Case { uint16_t port; uint8_t index, readBack; };
  for (const Case& c : {Case{0x3C4, 0x02, 0x0F}, Case{0x3CE, 0x04, 0x03}, Case{0x3CE, 0x05, 0x7B}, Case{0x3CE, 0x03, 0x1F}}) {
    Outport(c.port, static_cast<uint16_t>(0xFF00 | c.index));
    EXPECT_EQ(ReadIndexed(c.port, c.index), c.readBack) << std::hex << c.port << " " << int(c.index);
  }
  Outport(0x3CE, 0x0003);  // replace, no rotation
  Outport(0x3CE, 0x0005);  // write mode 0
  Outport(0x3C4, 0xF102);  // map mask: plane 0 only
  Pokeb(0xA000, 40, 0xA5);
  const VideoAdapter& video = machine_.Video();
  EXPECT_EQ(video.PlaneByte(0, 40), 0xA5);
  for (unsigned plane = 1; plane < 4; ++plane) EXPECT_EQ(video.PlaneByte(plane, 40), 0x00) << plane;
  Outport(0x3C4, 0xFF02);
  Outport(0x3CE, 0xFF04);  // read map select 3
  Pokeb(0xA000, 41, 0x3C);
  EXPECT_EQ(Peekb(0xA000, 41), 0x3C);
}

TEST_F(MachineTest, VerticalRetraceEndProtectsCrtc00To07ButLineCompareBit8) {
  SetMode(0x13);  // CR11 = 8Eh: protected
  Outport(0x3D4, 0x6B00);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x00), 0x5F);
  Outport(0x3D4, 0x0007);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x07), 0x0F) << "1Fh with only bit 4 changed";
  Outport(0x3D4, 0x2D13);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x13), 0x2D) << "registers above 07h stay writable";
  Outport(0x3D4, 0x0E11);  // lift the protection
  Outport(0x3D4, 0x6B00);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x00), 0x6B);
}

TEST_F(MachineTest, InputStatusResetsTheAttributeFlipFlop) {
  Inportb(0x3DA);
  Outportb(0x3C0, 0x31);  // index 11h, palette access on
  Outportb(0x3C0, 0x2A);  // data: overscan
  Outportb(0x3C0, 0x32);  // index again without a status read
  EXPECT_EQ(Inportb(0x3C0), 0x32);
  Outportb(0x3C0, 0x07);
  EXPECT_EQ(ReadAttribute(0x11), 0x2A);
  EXPECT_EQ(ReadAttribute(0x12), 0x07);
}

TEST_F(MachineTest, DacIndexesAdvanceAfterBlue) {
  Outportb(0x3C8, 0x10);
  for (int v = 1; v <= 6; ++v) Outportb(0x3C9, static_cast<uint8_t>(v | 0xC0));  // only 6 bits kept
  EXPECT_EQ(Inportb(0x3C8), 0x12);
  Outportb(0x3C7, 0x11);
  EXPECT_EQ(Inportb(0x3C7), 0x03);
  EXPECT_EQ(Inportb(0x3C9), 4);
  EXPECT_EQ(Inportb(0x3C9), 5);
  EXPECT_EQ(Inportb(0x3C9), 6);
}

// Red and green wait for blue: a triplet cut short by a new index changes nothing, and the
// entry changes only when its blue arrives.
TEST_F(MachineTest, DacEntryIsWrittenWhenItsBlueArrives) {
  auto write = [](std::initializer_list<uint8_t> components) {
    for (uint8_t component : components) Outportb(0x3C9, component);
  };
  auto entry = [](uint8_t index) {
    Outportb(0x3C7, index);
    return std::array<int, 3>{Inportb(0x3C9), Inportb(0x3C9), Inportb(0x3C9)};
  };
  Outportb(0x3C8, 0x30);
  write({0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  Outportb(0x3C8, 0x30);
  write({0x0A, 0x0B});
  Outportb(0x3C8, 0x31);
  write({0x0C, 0x0D, 0x0E});
  EXPECT_EQ(entry(0x30), (std::array<int, 3>{1, 2, 3})) << "a new index drops the held components";
  EXPECT_EQ(entry(0x31), (std::array<int, 3>{0x0C, 0x0D, 0x0E}));
  Outportb(0x3C8, 0x31);
  write({0x1A, 0x1B});
  EXPECT_EQ(entry(0x31), (std::array<int, 3>{0x0C, 0x0D, 0x0E})) << "red and green are held until blue";
}

// The video BIOS's answers to the adapter detection calls: EGA information (AH=12h
// BL=10h) and the display combination (AX=1A00h).
struct DetectionAnswers {
  Registers ega, combination;
};
DetectionAnswers AskDetectionCalls() {
  DetectionAnswers answers;
  answers.ega.ax = 0x1200;
  answers.ega.bx = 0x5510;
  Int10(answers.ega);
  answers.combination.ax = 0x1A00;
  Int10(answers.combination);
  return answers;
}

TEST_F(MachineTest, VgaAnswersTheDetectionCallsAsAVga) {
  const auto [ega, combination] = AskDetectionCalls();
  EXPECT_EQ(ega.bh(), 0x00);
  EXPECT_EQ(ega.bl(), 0x03);
  EXPECT_EQ(combination.al(), 0x1A);
  EXPECT_EQ(combination.bl(), 0x08);
}

TEST_F(EgaMachineTest, AnswersTheDetectionCallsAsAnEga) {
  const auto [ega, combination] = AskDetectionCalls();
  EXPECT_EQ(ega.bh(), 0x00);
  EXPECT_EQ(combination.ax, 0x1A00) << "no display combination function";
}

TEST_F(EgaMachineTest, HasNoDacNoMiscReadBackAndWriteOnlyRegisters) {
  EXPECT_EQ(Inportb(0x3CC), 0xFF);
  Outportb(0x3C8, 0x00);
  Outportb(0x3C9, 0x3F);
  EXPECT_EQ(Inportb(0x3C9), 0xFF);
  EXPECT_EQ(ReadIndexed(0x3C4, 0x02), 0xFF);
  EXPECT_EQ(ReadIndexed(0x3CE, 0x05), 0xFF);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0A), 0xFF);
  const std::vector<UnclaimedAccess> unclaimed{{0x3CC, false}, {0x3C8, true}, {0x3C9, true}, {0x3C9, false}};
  EXPECT_EQ(machine_.Bus().Unclaimed(), unclaimed);
}

TEST_F(EgaMachineTest, ModeTenShowsSixBitAttributeColoursWithoutDac) {
  SetMode(0x10);
  Pokeb(0xA000, 0, 0xFF);  // colour 15 in all eight pixels: attribute 3Fh
  const ScanOut screen = machine_.Scanout();
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 350);
  EXPECT_EQ(screen.rgb[0], 0xFF);
  const std::size_t second = 8 * 3;  // pixel 8 is colour 0
  EXPECT_EQ(screen.rgb[second], 0x00);
  const uint8_t registers[17] = {0x14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0x14, 0};
  Registers call;
  call.ax = 0x1002;
  call.esdx = registers;
  Int10(call);
  const ScanOut brown = machine_.Scanout();
  EXPECT_EQ(brown.rgb[0], 0xAA);  // rgbRGB 010100: red AAh, green 55h, blue 00h
  EXPECT_EQ(brown.rgb[1], 0x55);
  EXPECT_EQ(brown.rgb[2], 0x00);
}

TEST_F(EgaMachineTest, HasNoModes12And13AndNoWriteMode3) {
  SetMode(0x10);
  SetMode(0x12);
  SetMode(0x13);
  EXPECT_EQ(machine_.Scanout().height, 350);
  Pokeb(0xA000, 0, 0x0F);
  Peekb(0xA000, 0);
  Outport(0x3CE, 0x0F00);  // set/reset all ones
  Outport(0x3CE, 0x0305);  // write mode 3 does not exist: acts as write mode 0
  Pokeb(0xA000, 0, 0xF0);
  EXPECT_EQ(machine_.Video().PlaneByte(0, 0), 0xF0);
}

TEST_F(EgaMachineTest, TextModeUses14LineCells) {
  const ScanOut screen = machine_.Scanout();
  ASSERT_TRUE(screen.text);
  EXPECT_EQ(screen.columns, 80);
  EXPECT_EQ(screen.rows, 25);
  EXPECT_EQ(screen.height, 350);
}

}  // namespace
}  // namespace pc::test

namespace pc::test {
namespace {

TEST_F(MachineTest, PaletteRegistersTakeNoWritesWhileTheDisplayUsesThem) {
  Inportb(0x3DA);
  Outportb(0x3C0, 0x21);  // AR01 with palette address source set
  Outportb(0x3C0, 0x2A);
  EXPECT_EQ(ReadAttribute(0x01), 0x01);
  Inportb(0x3DA);
  Outportb(0x3C0, 0x01);  // bit 5 clear: the palette is open to the CPU
  Outportb(0x3C0, 0x2A);
  EXPECT_EQ(ReadAttribute(0x01), 0x2A);
}

TEST_F(EgaMachineTest, CursorLocationReadsBackAsOnThe6845) {
  Outport(0x3D4, 0x030E);
  Outport(0x3D4, 0xE80F);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0E), 0x03);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0F), 0xE8);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0A), 0xFF);
}

TEST_F(MachineTest, TextModeKeepsTheCgaCursorTypeInTheBiosDataArea) {
  SetMode(0x03);
  Registers call;
  call.ax = 0x0300;
  Int10(call);
  EXPECT_EQ(call.cx, 0x0607);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0A), 0x0D);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0B), 0x0E);
}

}  // namespace
}  // namespace pc::test
