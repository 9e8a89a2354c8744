// The graphics controller's latches, write modes and read modes, driven through the
// ports and the A000h window as a program drives them.
#include <algorithm>
#include <array>
#include <vector>

#include "machine_fixture.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

using Planes = std::array<uint8_t, 4>;

class PipelineTest : public MachineTest {
 protected:
  PipelineTest() { SetMode(0x12); }

  void SetGraphics(uint8_t index, uint8_t value) { Outport(0x3CE, static_cast<uint16_t>(value << 8 | index)); }
  void SetMapMask(uint8_t mask) { Outport(0x3C4, static_cast<uint16_t>(mask << 8 | 0x02)); }
  // Puts one byte in each plane at offset, through the Map Mask.
  void Fill(uint16_t offset, const Planes& planes) {
    SetGraphics(0x05, 0x00);
    SetGraphics(0x08, 0xFF);
    for (uint8_t p = 0; p < 4; ++p) {
      SetMapMask(static_cast<uint8_t>(1 << p));
      Pokeb(0xA000, offset, planes[p]);
    }
    SetMapMask(0x0F);
  }
  Planes At(uint16_t offset) const {
    const VideoAdapter& video = machine_.Video();
    return {video.PlaneByte(0, offset), video.PlaneByte(1, offset), video.PlaneByte(2, offset), video.PlaneByte(3, offset)};
  }
};

// Writeplanarpixel's sequence: write mode 2, a one-bit mask, a latch read, the colour.
TEST_F(PipelineTest, WriteMode2WithOneBitMaskChangesOnlyThatBitOfEachPlane) {
  const Planes before{0b1010'1010, 0b0101'0101, 0b1111'0000, 0b0000'1111};
  for (int bit = 0; bit < 8; ++bit) {
    for (uint8_t colour = 0; colour < 16; ++colour) {
      Fill(1234, before);
      const auto mask = static_cast<uint8_t>(0x80 >> bit);
      Outportb(0x3CE, 0x05);
      Outportb(0x3CF, 0x02);
      Outportb(0x3CE, 0x08);
      Outportb(0x3CF, mask);
      Peekb(0xA000, 1234);
      Pokeb(0xA000, 1234, colour);
      Outportb(0x3CE, 0x05);
      Outportb(0x3CF, 0x00);
      Outportb(0x3CE, 0x08);
      Outportb(0x3CF, 0xFF);
      const Planes after = At(1234);
      for (unsigned p = 0; p < 4; ++p) {
        const auto expected = static_cast<uint8_t>(((colour >> p) & 1) ? before[p] | mask : before[p] & ~mask);
        ASSERT_EQ(after[p], expected) << "bit " << bit << " colour " << int(colour) << " plane " << p;
      }
    }
  }
}

TEST_F(PipelineTest, EveryReadLoadsTheLatchesFromItsOwnOffset) {
  Fill(10, {0x11, 0x22, 0x33, 0x44});
  Fill(20, {0x55, 0x66, 0x77, 0x88});
  Peekb(0xA000, 10);
  EXPECT_EQ(machine_.Video().Latches(), 0x44332211u);
  SetGraphics(0x05, 0x08);  // read mode 1 loads them too
  Peekb(0xA000, 20);
  EXPECT_EQ(machine_.Video().Latches(), 0x88776655u);
}

struct WriteCase {
  const char* name;
  uint8_t mode, rotate, setReset, enableSetReset, bitMask, mapMask, cpu;
  Planes expected;  // latches 0F 33 55 FF (from another offset), memory before C3 C3 C3 C3
};

// Expected bytes worked out from the rules of each write mode; latches L = 0F,33,55,FF.
const std::vector<WriteCase> writeCases{
    {"mode0 replace", 0x00, 0x00, 0x0, 0x0, 0xFF, 0xF, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
    {"mode0 rotate 4", 0x00, 0x04, 0x0, 0x0, 0xFF, 0xF, 0xA5, {0x5A, 0x5A, 0x5A, 0x5A}},
    {"mode0 set/reset planes 0,2", 0x00, 0x00, 0x5, 0x5, 0xFF, 0xF, 0xA5, {0xFF, 0xA5, 0xFF, 0xA5}},
    {"mode0 set/reset reset", 0x00, 0x00, 0x0, 0xF, 0xFF, 0xF, 0xA5, {0x00, 0x00, 0x00, 0x00}},
    {"mode0 AND", 0x00, 0x08, 0x0, 0x0, 0xFF, 0xF, 0xF0, {0x00, 0x30, 0x50, 0xF0}},
    {"mode0 OR", 0x00, 0x10, 0x0, 0x0, 0xFF, 0xF, 0xF0, {0xFF, 0xF3, 0xF5, 0xFF}},
    {"mode0 XOR", 0x00, 0x18, 0x0, 0x0, 0xFF, 0xF, 0xF0, {0xFF, 0xC3, 0xA5, 0x0F}},
    {"mode0 bit mask 00 stores latches", 0x00, 0x00, 0x0, 0x0, 0x00, 0xF, 0xA5, {0x0F, 0x33, 0x55, 0xFF}},
    {"mode0 half mask", 0x00, 0x00, 0x0, 0x0, 0xF0, 0xF, 0x00, {0x0F, 0x03, 0x05, 0x0F}},
    {"mode0 map mask planes 1,3", 0x00, 0x00, 0x0, 0x0, 0xFF, 0xA, 0x00, {0xC3, 0x00, 0xC3, 0x00}},
    {"mode1 copies latches", 0x01, 0x00, 0x0, 0x0, 0x00, 0xF, 0x00, {0x0F, 0x33, 0x55, 0xFF}},
    {"mode2 colour 6, mask F0", 0x02, 0x00, 0x0, 0x0, 0xF0, 0xF, 0x06, {0x0F, 0xF3, 0xF5, 0x0F}},
    {"mode2 ignores rotate and set/reset", 0x02, 0x03, 0xF, 0xF, 0xFF, 0xF, 0x09, {0xFF, 0x00, 0x00, 0xFF}},
    {"mode2 XOR", 0x02, 0x18, 0x0, 0x0, 0xFF, 0xF, 0x03, {0xF0, 0xCC, 0x55, 0xFF}},
    {"mode3 set/reset through rotated cpu mask", 0x03, 0x00, 0xA, 0x0, 0xFF, 0xF, 0x3C, {0x03, 0x3F, 0x41, 0xFF}},
    {"mode3 bit mask ANDed", 0x03, 0x00, 0xF, 0x0, 0x0F, 0xF, 0xFF, {0x0F, 0x3F, 0x5F, 0xFF}},
};

class WriteModeTest : public PipelineTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteModeTest, StoresWhatTheHardwareStores) {
  const WriteCase& c = GetParam();
  Fill(500, {0x0F, 0x33, 0x55, 0xFF});
  Fill(600, {0xC3, 0xC3, 0xC3, 0xC3});
  Peekb(0xA000, 500);
  SetGraphics(0x00, c.setReset);
  SetGraphics(0x01, c.enableSetReset);
  SetGraphics(0x03, c.rotate);
  SetGraphics(0x08, c.bitMask);
  SetMapMask(c.mapMask);
  SetGraphics(0x05, c.mode);
  Pokeb(0xA000, 600, c.cpu);
  EXPECT_EQ(At(600), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllWriteModes, WriteModeTest, ::testing::ValuesIn(writeCases),
                         [](const ::testing::TestParamInfo<WriteCase>& writeCase) {
                           std::string name;
                           for (const char* p = writeCase.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(PipelineTest, ReadMode0ReturnsTheSelectedPlane) {
  const Planes planes{0x12, 0x34, 0x56, 0x78};
  Fill(7, planes);
  for (uint8_t plane = 0; plane < 4; ++plane) {
    SetGraphics(0x04, plane);
    EXPECT_EQ(Peekb(0xA000, 7), planes[plane]);
  }
}


// GR05 bit 4 turns planar reads into odd/even reads at once and back again: the plane is
// GR04 bit 1 with address bit 0, the offset the even address.
TEST_F(PipelineTest, OddEvenReadBitSwitchesReadAddressingBothWays) {
  Fill(20, {0x10, 0x11, 0x12, 0x13});
  Fill(21, {0x20, 0x21, 0x22, 0x23});
  SetGraphics(0x04, 0x00);
  SetGraphics(0x05, 0x10);
  EXPECT_EQ(Peekb(0xA000, 20), 0x10);
  EXPECT_EQ(Peekb(0xA000, 21), 0x11);
  SetGraphics(0x04, 0x02);
  EXPECT_EQ(Peekb(0xA000, 20), 0x12);
  EXPECT_EQ(Peekb(0xA000, 21), 0x13);
  SetGraphics(0x05, 0x00);
  EXPECT_EQ(Peekb(0xA000, 21), 0x22);
  EXPECT_EQ(machine_.Video().Latches(), 0x23222120u);
}
TEST_F(PipelineTest, ReadMode1ComparesThePlanesThatCare) {
  // Pixels (bit 7 .. 0) of colours 0..7 in planes 0-2, plane 3 all ones: colour c + 8.
  Fill(9, {0b0101'0101, 0b0011'0011, 0b0000'1111, 0xFF});
  SetGraphics(0x05, 0x08);
  struct Case { uint8_t compare, dontCare, expected; };
  for (const Case& c : {Case{0x0D, 0x0F, 0b0000'0100}, Case{0x05, 0x07, 0b0000'0100}, Case{0x01, 0x01, 0b0101'0101},
                        Case{0x00, 0x00, 0xFF}, Case{0x00, 0x0F, 0x00}}) {
    SetGraphics(0x02, c.compare);
    SetGraphics(0x07, c.dontCare);
    EXPECT_EQ(Peekb(0xA000, 9), c.expected) << int(c.compare) << "/" << int(c.dontCare);
  }
}

TEST_F(PipelineTest, MemoryMapSelectRoutesTheCpuWindow) {
  struct Case { uint8_t misc; uint16_t segment; bool decoded; };
  for (const Case& c : {Case{0x05, 0xA000, true}, Case{0x05, 0xB000, false}, Case{0x01, 0xB000, true},
                        Case{0x09, 0xB000, true}, Case{0x09, 0xA000, false}, Case{0x0D, 0xB800, true},
                        Case{0x0D, 0xB000, false}}) {
    SetGraphics(0x06, c.misc);
    Pokeb(c.segment, 0x0010, 0x5A);
    EXPECT_EQ(Peekb(c.segment, 0x0010), c.decoded ? 0x5A : 0xFF) << int(c.misc) << " " << c.segment;
  }
}

TEST_F(PipelineTest, SixteenBitStoresAreTwoByteAccessesLowAddressFirst) {
  Poke(0xA000, 40, 0xBBAA);
  EXPECT_EQ(At(40), (Planes{0xAA, 0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(At(41), (Planes{0xBB, 0xBB, 0xBB, 0xBB}));
  Peek(0xA000, 40);
  EXPECT_EQ(machine_.Video().Latches(), 0xBBBBBBBBu) << "the high byte's read loads the latches last";
}

TEST_F(MachineTest, Chain4PutsByteAInPlaneAMod4AtAWithoutItsLowBits) {
  SetMode(0x13);
  for (const uint16_t a : std::array<uint16_t, 6>{0x0000, 0x0001, 0x0002, 0x0003, 0x0401, 0xFFFF}) Pokeb(0xA000, a, static_cast<uint8_t>(a | 0x80));
  const VideoAdapter& video = machine_.Video();
  EXPECT_EQ(video.PlaneByte(0, 0), 0x80);
  EXPECT_EQ(video.PlaneByte(1, 0), 0x81);
  EXPECT_EQ(video.PlaneByte(3, 0), 0x83);
  EXPECT_EQ(video.PlaneByte(1, 0x400), 0x81);
  EXPECT_EQ(video.PlaneByte(3, 0xFFFC), 0xFF);
  EXPECT_EQ(Peekb(0xA000, 0x0401), 0x81);
}

// Reading a run of linear bytes at once gives what reading them one by one gives,
// across plane boundaries and across the wrap at the end of display memory.
TEST_F(MachineTest, LinearByteRunsReadAsSingleBytesDo) {
  SetMode(0x13);
  for (uint32_t a = 0; a < 0x10000; a += 7) Pokeb(0xA000, static_cast<uint16_t>(a), static_cast<uint8_t>(a * 13 + 1));
  const VideoAdapter& video = machine_.Video();
  const uint32_t end = video.MemoryBytes();
  struct Run {
    uint32_t address, count;
  };
  for (const Run run : {Run{0, 1}, Run{1, 6}, Run{3, 320}, Run{0x1234, 4000}, Run{end - 5, 11}, Run{end + 9, 3}}) {
    std::vector<uint8_t> bytes(run.count, 0xEE);
    video.ReadLinearBytes(run.address, bytes.data(), run.count);
    for (uint32_t i = 0; i < run.count; ++i) {
      ASSERT_EQ(bytes[i], video.LinearByte(run.address + i)) << run.address << " + " << i;
    }
  }
}

// A chain-4 write reaches one plane, but through the whole pipeline: set/reset, the bit
// mask with the latches, the map mask and the rotation all still apply.
TEST_F(MachineTest, Chain4WritesGoThroughTheWholePipeline) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> setup;  // port, index | value << 8
    uint16_t address;
    uint8_t value;
    Planes expected;  // at plane offset 100h afterwards
  };
  const std::vector<Case> cases = {
      {"plain", {}, 0x101, 0x5A, {0x11, 0x5A, 0x33, 0x44}},
      {"set/reset", {{0x3CE, 0x0F01}, {0x3CE, 0x0F00}}, 0x101, 0x5A, {0x11, 0xFF, 0x33, 0x44}},
      {"bit mask", {{0x3CE, 0x0F08}}, 0x101, 0xA0, {0x11, 0x20, 0x33, 0x44}},
      {"map mask", {{0x3C4, 0x0D02}}, 0x101, 0x99, {0x11, 0x22, 0x33, 0x44}},
      {"rotate", {{0x3CE, 0x0403}}, 0x102, 0x12, {0x11, 0x22, 0x21, 0x44}},
      {"write mode 1", {{0x3CE, 0x4105}}, 0x103, 0x00, {0x11, 0x22, 0x33, 0x44}},
  };
  for (const Case& c : cases) {
    SetMode(0x13);
    for (uint16_t p = 0; p < 4; ++p) Pokeb(0xA000, static_cast<uint16_t>(0x100 + p), static_cast<uint8_t>(0x11 * (p + 1)));
    for (const auto& [port, value] : c.setup) Outport(port, value);
    Peekb(0xA000, 0x100);  // the latches
    Pokeb(0xA000, c.address, c.value);
    const VideoAdapter& video = machine_.Video();
    EXPECT_EQ((Planes{video.PlaneByte(0, 0x100), video.PlaneByte(1, 0x100), video.PlaneByte(2, 0x100),
                      video.PlaneByte(3, 0x100)}),
              c.expected)
        << c.name;
  }
}

// A string store must leave display memory and the latches exactly as its stores do one
// by one, whatever the addressing and the pipeline's state.
struct StringStoreCase {
  const char* name;
  uint8_t mode;
  std::vector<std::pair<uint16_t, uint16_t>> setup;  // port, index | value << 8
  uint16_t segment, offset, value, count;
  AdapterKind adapter = AdapterKind::vga;
};

const std::vector<StringStoreCase> stringStoreCases = {
    {"planar, bit mask over the latches", 0x12, {{0x3CE, 0x3C08}}, 0xA000, 0x0101, 0x7777, 300},
    {"planar, map mask", 0x12, {{0x3C4, 0x0502}}, 0xA000, 0x0000, 0xA5A5, 40000},
    {"chain-4, odd start", 0x13, {}, 0xA000, 0x0003, 0x4242, 1000},
    {"chain-4, bit mask", 0x13, {{0x3CE, 0x3C08}}, 0xA000, 0x0003, 0x4242, 1000},
    {"chain-4, write mode 1", 0x13, {{0x3CE, 0x4105}}, 0xA000, 0x0000, 0x0000, 600},
    {"unchained", 0x13, {{0x3C4, 0x0604}}, 0xA000, 0x0000, 0x0000, 21600},
    {"two different bytes", 0x13, {}, 0xA000, 0x0010, 0x1234, 100},
    {"segment end", 0x13, {}, 0xA000, 0xFFF0, 0x5555, 16},
    {"set/reset", 0x12, {{0x3CE, 0x0F01}, {0x3CE, 0x0900}}, 0xA000, 0x0200, 0x0101, 50},
    {"packed, odd start", 0x2E, {}, 0xA000, 0x0003, 0x4242, 1000, AdapterKind::tseng4},
    {"packed, bit mask", 0x2E, {{0x3CE, 0x3C08}}, 0xA000, 0x0003, 0x4242, 1000, AdapterKind::tseng4},
    {"text", 0x03, {}, 0xB800, 0x0000, 0x0720, 16384},
    {"text, odd start", 0x03, {}, 0xB800, 0x0101, 0x1F41, 300},
    {"text, attribute plane only", 0x03, {{0x3C4, 0x0202}}, 0xB800, 0x0010, 0x1F41, 300},
    {"text, bit mask", 0x03, {{0x3CE, 0x0F08}}, 0xB800, 0x0010, 0x1F41, 300},
    {"text, set/reset", 0x03, {{0x3CE, 0x0301}}, 0xB800, 0x0010, 0x1F41, 300},
    {"text, EGA", 0x03, {}, 0xB800, 0x0000, 0x0720, 16384, AdapterKind::ega},
};

// Runs the case's string store once through store(machine, case) and once one store at a
// time through each(machine, case), and compares everything they leave.
template <class Store, class Each>
void ExpectSameAsOneByOne(const StringStoreCase& c, Store store, Each each) {
  const auto run = [&c](Machine& machine, auto storeIt) {
    MakeCurrent(&machine);
    Registers registers;
    registers.ax = c.mode;
    Int10(registers);
    const uint16_t segment = c.segment;
    for (uint16_t a = 0; a < 4096; ++a) Pokeb(segment, a, static_cast<uint8_t>(a * 7));
    for (const auto& [port, value] : c.setup) Outport(port, value);
    Peekb(segment, 0x0800);  // latches from elsewhere
    storeIt();
    MakeCurrent(nullptr);
  };
  MachineConfig config;
  config.adapter = c.adapter;
  Machine bulk{config}, oneByOne{config};
  run(bulk, store);
  run(oneByOne, each);
  const VideoAdapter &a = bulk.Video(), &b = oneByOne.Video();
  EXPECT_EQ(a.Latches(), b.Latches()) << c.name;
  for (uint32_t byte = 0; byte < a.MemoryBytes(); ++byte) {
    ASSERT_EQ(a.LinearByte(byte), b.LinearByte(byte)) << c.name << " at " << byte;
  }
}

TEST(StringStoreTest, WordFillLeavesWhatTheWordStoresLeave) {
  for (const StringStoreCase& c : stringStoreCases) {
    ExpectSameAsOneByOne(
        c, [&c] { Pokefill(c.segment, c.offset, c.value, c.count); },
        [&c] {
          for (uint16_t i = 0; i < c.count; ++i) Poke(c.segment, static_cast<uint16_t>(c.offset + 2 * i), c.value);
        });
  }
}

TEST(StringStoreTest, BlockCopyLeavesWhatTheByteStoresLeave) {
  for (const StringStoreCase& c : stringStoreCases) {
    // Bytes that differ, so that a copy to the wrong address shows.
    std::vector<uint8_t> source(std::min<uint32_t>(2u * c.count, 0x10000u - c.offset));
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(c.value + i * 13);
    const auto count = static_cast<uint16_t>(std::min<size_t>(source.size(), 0xFFFF));
    ExpectSameAsOneByOne(
        c, [&] { Pokeblock(c.segment, c.offset, source.data(), count); },
        [&] {
          for (uint16_t i = 0; i < count; ++i) Pokeb(c.segment, static_cast<uint16_t>(c.offset + i), source[i]);
        });
  }
}

// Plain 256-colour writes take a short path, which every register the pipeline depends on
// must close and open again: each step changes registers between two writes to one pixel.
TEST(PixelWritePaths, EveryRegisterChangeBetweenWritesTakesEffect) {
  struct Layout {
    const char* name;
    AdapterKind adapter;
    uint16_t mode;                                     // interrupt 10h AX
    std::vector<std::pair<uint16_t, uint16_t>> setup;  // port, index | value << 8
    uint16_t pixel, other;                             // window addresses of one byte in plane 1 each
    uint32_t linear;                                   // the pixel's linear display-memory byte
  };
  struct Step {
    std::vector<std::pair<uint16_t, uint16_t>> registers;
    bool loadLatchesFromOther;
    uint8_t value;
    uint8_t expected;  // the pixel afterwards
  };
  const std::vector<Layout> layouts = {
      {"chain-4", AdapterKind::vga, 0x13, {}, 0x0101, 0x0105, 4 * 0x100 + 1},
      {"unchained", AdapterKind::vga, 0x13, {{0x3C4, 0x0604}, {0x3C4, 0x0202}}, 0x0040, 0x0041, 4 * 0x40 + 1},
      {"packed", AdapterKind::tseng4, 0x2E, {}, 0x0101, 0x0105, 0x0101},
  };
  // The other byte holds 99h; the latches come from the pixel's own word unless said.
  const std::vector<Step> steps = {
      {{}, false, 0x5A, 0x5A},
      {{{0x3CE, 0x0F08}}, false, 0xA0, 0x50},  // bit mask: the high nibble from the latches
      {{{0x3CE, 0xFF08}}, false, 0x33, 0x33},
      {{{0x3C4, 0x0D02}}, false, 0x77, 0x33},  // plane 1 disabled
      {{{0x3C4, 0x0F02}}, false, 0x77, 0x77},
      {{{0x3CE, 0x1803}}, false, 0xFF, 0x88},  // XOR with the latches
      {{{0x3CE, 0x0003}}, false, 0x12, 0x12},
      {{{0x3CE, 0x0200}, {0x3CE, 0x0201}}, false, 0x00, 0xFF},  // set/reset on plane 1
      {{{0x3CE, 0x0001}}, false, 0x21, 0x21},
      {{{0x3CE, 0x4105}}, true, 0x00, 0x99},  // write mode 1 copies the latches
      {{{0x3CE, 0x4005}}, false, 0x44, 0x44},
      {{{0x3CE, 0x0203}}, false, 0x44, 0x11},  // rotated right by two
      {{{0x3CE, 0x0003}}, false, 0x44, 0x44},
  };
  for (const Layout& layout : layouts) {
    MachineConfig config;
    config.adapter = layout.adapter;
    Machine machine{config};
    MakeCurrent(&machine);
    Registers registers;
    registers.ax = layout.mode;
    Int10(registers);
    for (const auto& [port, value] : layout.setup) Outport(port, value);
    Pokeb(0xA000, layout.other, 0x99);
    for (size_t i = 0; i < steps.size(); ++i) {
      for (const auto& [port, value] : steps[i].registers) Outport(port, value);
      Peekb(0xA000, steps[i].loadLatchesFromOther ? layout.other : layout.pixel);
      Pokeb(0xA000, layout.pixel, steps[i].value);
      EXPECT_EQ(machine.Video().LinearByte(layout.linear), steps[i].expected) << layout.name << " step " << i;
    }
    MakeCurrent(nullptr);
  }
}

TEST_F(MachineTest, OddEvenTextAddressingSplitsCharactersAndAttributes) {
  Poke(0xB800, 0x0010, 0x4F41);
  const VideoAdapter& video = machine_.Video();
  EXPECT_EQ(video.PlaneByte(0, 0x10), 0x41);
  EXPECT_EQ(video.PlaneByte(1, 0x10), 0x4F);
  EXPECT_EQ(Peekb(0xB800, 0x0011), 0x4F);
}

}  // namespace
}  // namespace pc::test

namespace pc::test {
namespace {

TEST_F(EgaMachineTest, PlanarPixelSequenceWorksInMode10) {
  SetMode(0x10);
  // Pixel (3, 349) colour 9: offset 349 * 80, bit 4.
  const auto offset = static_cast<uint16_t>(349 * 80);
  Outport(0x3CE, 0x0205);
  Outport(0x3CE, 0x1008);
  Peekb(0xA000, offset);
  Pokeb(0xA000, offset, 0x09);
  Outport(0x3CE, 0x0005);
  Outport(0x3CE, 0xFF08);
  const VideoAdapter& video = machine_.Video();
  EXPECT_EQ(video.PlaneByte(0, offset), 0x10);
  EXPECT_EQ(video.PlaneByte(1, offset), 0x00);
  EXPECT_EQ(video.PlaneByte(2, offset), 0x00);
  EXPECT_EQ(video.PlaneByte(3, offset), 0x10);
  Outport(0x3CE, 0x0304);
  EXPECT_EQ(Peekb(0xA000, offset), 0x10);
}

}  // namespace
}  // namespace pc::test
