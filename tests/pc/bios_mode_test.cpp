// What the video BIOS mode sets leave in the registers and in display memory.
#include <array>
#include <vector>

#include "machine_fixture.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

// The full register state expected after one mode set, listed in index order so that a test can
// use the array position as the register index.
struct ModeCase {
  uint8_t mode;
  uint8_t misc;
  std::array<uint8_t, 5> sequencer;   // SR00-SR04
  std::array<uint8_t, 9> graphics;    // GR00-GR08
  std::array<uint8_t, 25> crtc;       // CR00-CR18
  std::array<uint8_t, 21> attribute;  // AR00-AR14
};

// Maps the 16 text colours to DAC entries. Colour 6 goes to 0x14, which holds brown, and not to
// 0x06, a dark yellow; the bright colours 8 to 15 use 0x38 to 0x3F.
constexpr std::array<uint8_t, 16> egaPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                             0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Builds the attribute registers in index order: 16 palette entries, then mode control, overscan,
// plane enable, panning and colour select. Only the palette, mode control and panning differ
// between the modes tested here.
std::array<uint8_t, 21> Attributes(const std::array<uint8_t, 16>& palette, uint8_t modeControl, uint8_t panning) {
  std::array<uint8_t, 21> all{};
  for (std::size_t i = 0; i < 16; ++i) all[i] = palette[i];
  all[16] = modeControl;
  all[17] = 0x00;
  all[18] = 0x0F;
  all[19] = panning;
  all[20] = 0x00;
  return all;
}

std::vector<ModeCase> VgaModes() {
  // Mode 13h passes colour numbers straight through, so here colour 6 is DAC entry 6.
  const std::array<uint8_t, 16> identity{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return {
      {0x03, 0x67, {0x03, 0x00, 0x03, 0x00, 0x02}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
       {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
        0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
       Attributes(egaPalette, 0x0C, 0x08)},
      {0x10, 0xA3, {0x03, 0x01, 0x0F, 0x00, 0x06}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
       {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x40, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x83, 0x85, 0x5D, 0x28, 0x0F, 0x63, 0xBA, 0xE3, 0xFF},
       Attributes(egaPalette, 0x01, 0x00)},
      {0x12, 0xE3, {0x03, 0x01, 0x0F, 0x00, 0x06}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
       {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
       Attributes(egaPalette, 0x01, 0x00)},
      {0x13, 0x63, {0x03, 0x01, 0x0F, 0x00, 0x0E}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
       {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
       Attributes(identity, 0x41, 0x00)},
  };
}

class BiosModeTest : public MachineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(BiosModeTest, LeavesTheRegistersOfTheModeTable) {
  const ModeCase& expected = GetParam();
  // Each case arrives from a different mode, so a register that the mode set forgot would not
  // already hold the right value.
  SetMode(0x13 == expected.mode ? 0x12 : 0x13);  // start from another mode
  SetMode(expected.mode);
  // The miscellaneous output register is written at 0x3C2 but read back at 0x3CC.
  EXPECT_EQ(Inportb(0x3CC), expected.misc);
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(ReadIndexed(0x3C4, i), expected.sequencer[i]) << "SR" << int(i);
  for (uint8_t i = 0; i < 9; ++i) EXPECT_EQ(ReadIndexed(0x3CE, i), expected.graphics[i]) << "GR" << int(i);
  for (uint8_t i = 0; i < 25; ++i) EXPECT_EQ(ReadIndexed(0x3D4, i), expected.crtc[i]) << "CR" << int(i);
  for (uint8_t i = 0; i < 21; ++i) EXPECT_EQ(ReadAttribute(i), expected.attribute[i]) << "AR" << int(i);
  EXPECT_EQ(Inportb(0x3C6), 0xFF);
  // Bit 5 of the attribute index gives the palette to the display; while it is clear the screen
  // stays blank.
  EXPECT_EQ(Inportb(0x3C0) & 0x20, 0x20) << "palette access left enabled";
  EXPECT_TRUE(machine_.Bus().Unclaimed().empty());
}

// The number is put in decimal, so mode 0x13 appears as Mode19 in test names.
INSTANTIATE_TEST_SUITE_P(VgaModes, BiosModeTest, ::testing::ValuesIn(VgaModes()),
                         [](const ::testing::TestParamInfo<ModeCase>& mode) { return "Mode" + std::to_string(mode.param.mode); });

// Writing the index to 0x3C7 starts a read; 0x3C9 then yields red, green and blue in turn. The
// braces guarantee left to right evaluation, which keeps the three in order.
std::array<uint8_t, 3> ReadDac(uint8_t index) {
  Outportb(0x3C7, index);
  return {Inportb(0x3C9), Inportb(0x3C9), Inportb(0x3C9)};
}

TEST_F(MachineTest, PlanarAndTextModesLoadTheEgaColoursIntoTheDac) {
  // The low three bits of an EGA colour each add 0x2A to blue, green or red, the high three 0x15.
  // 0x14 is binary 010100: 0x2A red and 0x15 green, which is brown.
  for (const uint8_t mode : std::array<uint8_t, 3>{0x03, 0x10, 0x12}) {
    SetMode(mode);
    EXPECT_EQ(ReadDac(0x01), (std::array<uint8_t, 3>{0x00, 0x00, 0x2A}));
    EXPECT_EQ(ReadDac(0x06), (std::array<uint8_t, 3>{0x2A, 0x2A, 0x00}));
    EXPECT_EQ(ReadDac(0x14), (std::array<uint8_t, 3>{0x2A, 0x15, 0x00}));
    EXPECT_EQ(ReadDac(0x38), (std::array<uint8_t, 3>{0x15, 0x15, 0x15}));
    EXPECT_EQ(ReadDac(0x3F), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x3F}));
  }
}

TEST_F(MachineTest, Mode13LoadsTheDefault256ColourSet) {
  SetMode(0x13);
  // Brown sits at entry 6 itself here, while entry 0x14 belongs to a grey ramp that ends in white
  // at 0x1F.
  EXPECT_EQ(ReadDac(0x06), (std::array<uint8_t, 3>{0x2A, 0x15, 0x00}));
  EXPECT_EQ(ReadDac(0x14), (std::array<uint8_t, 3>{0x0E, 0x0E, 0x0E}));
  EXPECT_EQ(ReadDac(0x1F), (std::array<uint8_t, 3>{0x3F, 0x3F, 0x3F}));
  EXPECT_EQ(ReadDac(0x20), (std::array<uint8_t, 3>{0x00, 0x00, 0x3F}));
  EXPECT_EQ(ReadDac(0x38), (std::array<uint8_t, 3>{0x1F, 0x1F, 0x3F}));
  EXPECT_EQ(ReadDac(0x3F), (std::array<uint8_t, 3>{0x3F, 0x1F, 0x27}));
  EXPECT_EQ(ReadDac(0x40), (std::array<uint8_t, 3>{0x3F, 0x1F, 0x1F}));
  EXPECT_EQ(ReadDac(0xF7), (std::array<uint8_t, 3>{0x0B, 0x0C, 0x10}));
  EXPECT_EQ(ReadDac(0xF8), (std::array<uint8_t, 3>{0x00, 0x00, 0x00}));
}

// A sum of 0 proves every byte is 0: even 0x10000 bytes of 0xFF add up to 16,711,680, far from
// wrapping round in 32 bits.
uint32_t PlaneSum(const VideoAdapter& video, unsigned plane, uint32_t count) {
  uint32_t sum = 0;
  for (uint32_t offset = 0; offset < count; ++offset) sum += video.PlaneByte(plane, offset);
  return sum;
}

TEST_F(MachineTest, TextModeFillsB800WithBlankWhiteOnBlack) {
  // Puts a yellow A on blue into the buffer first, so the mode set has something to erase.
  Poke(0xB800, 0x0100, 0x1E41);
  SetMode(0x03);
  // Each word is a character with its attribute above it: 0x20 is a space, 0x07 white on black.
  // The loop covers the whole 32 KB, not just the visible 80 x 25 cells.
  for (uint16_t offset = 0; offset < 0x8000; offset += 2) ASSERT_EQ(Peek(0xB800, offset), 0x0720) << offset;
}

TEST_F(MachineTest, PlanarModesClearAllFourPlanes) {
  for (const uint8_t mode : std::array<uint8_t, 2>{0x10, 0x12}) {
    // Going back to text for each mode dirties the planes again; otherwise the second mode would
    // start from memory the first had cleared.
    SetMode(0x03);
    Poke(0xB800, 0x0000, 0x1E41);  // text leaves bytes in planes 0, 1 and the font in plane 2
    SetMode(mode);
    for (unsigned plane = 0; plane < 4; ++plane) EXPECT_EQ(PlaneSum(machine_.Video(), plane, 0x10000), 0u) << int(mode);
  }
}

TEST_F(MachineTest, Mode13ClearsOnlyWhatTheChainedWindowReaches) {
  SetMode(0x03);  // the font sits in plane 2 at offsets 32 c + line
  const VideoAdapter& video = machine_.Video();
  ASSERT_NE(video.PlaneByte(2, 0x41 * 32 + 5), 0);
  SetMode(0x13);
  // In chained mode the low two address bits select the plane and the rest the offset, so the 64
  // KB window reaches only offsets 0, 4, 8 and so on in each plane.
  for (uint32_t offset = 0; offset < 0x10000; offset += 4) {
    for (unsigned plane = 0; plane < 4; ++plane) ASSERT_EQ(video.PlaneByte(plane, offset), 0) << offset;
  }
  EXPECT_NE(video.PlaneByte(2, 0x41 * 32 + 5), 0) << "plane offsets not divisible by 4 keep their bytes";
}

TEST_F(MachineTest, ModeNumberWithBit7KeepsDisplayMemory) {
  SetMode(0x12);
  Pokeb(0xA000, 100, 0x5A);  // write mode 0, all planes
  SetMode(0x80 | 0x12);
  EXPECT_EQ(Peekb(0xA000, 100), 0x5A);
}

TEST_F(MachineTest, UnknownModeAndFunctionsChangeNothing) {
  SetMode(0x12);
  Registers registers;
  registers.ax = 0x002E;  // a super-VGA mode the plain VGA BIOS does not have
  Int10(registers);
  // 0xE3 is the value mode 12h leaves here, so the refused mode set has not touched the register.
  EXPECT_EQ(Inportb(0x3CC), 0xE3);
  for (const uint16_t ax : std::array<uint16_t, 3>{0x5F00, 0x6F00, 0x7000}) {
    Registers call;
    call.ax = ax;
    call.bx = 0x1234;
    Int10(call);
    // Unknown functions must hand the registers back as they came, since a caller may detect
    // missing extensions by an unchanged AX.
    EXPECT_EQ(call.ax, ax);
    EXPECT_EQ(call.bx, 0x1234);
  }
}

TEST_F(MachineTest, ModeSetRecordsTheModeInTheBiosDataArea) {
  SetMode(0x13);
  Registers registers;
  // Function 0x0F reports the current mode in AL and the number of text columns in AH, which is 40
  // for mode 13h.
  registers.ax = 0x0F00;
  Int10(registers);
  EXPECT_EQ(registers.al(), 0x13);
  EXPECT_EQ(registers.ah(), 40);
}

}  // namespace
}  // namespace pc::test
