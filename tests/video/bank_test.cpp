// Bank switching: the exact port traffic of every bank routine, and where the banked pixel
// routines switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/vga/video_adapter.h"
#include "svga_fixture.h"
#include "video/pixels.h"
#include "video/svga_chipsets.h"

namespace svga_test {
namespace {

using pc::AdapterKind;
using pc::BusAccess;

// The last field is false in all three helpers, so an access recorded with that flag set fails the
// comparison even when port and value match.
BusAccess W8(uint16_t port, uint16_t value) { return {BusAccess::Kind::write, port, value, 8, false}; }
// A word write to an index port carries the register index in the low byte and its data in the
// high byte: 4009h sends 40h to register 09h.
BusAccess W16(uint16_t port, uint16_t value) { return {BusAccess::Kind::write, port, value, 16, false}; }
BusAccess R(uint16_t port, uint16_t value) { return {BusAccess::Kind::read, port, value, 8, false}; }

// One bank selection and the complete port traffic it must cause, reads included. The values show
// how each chip encodes the number: Tsengbank repeats it in two 3-bit fields under 40h, so bank 1
// gives 49h and bank 4 gives 64h, while Tseng4bank repeats it in both nibbles, so 15 gives FFh.
// Tridentbank flips bit 1, so bank 0 is sent as 02h and bank 2 as 00h.
struct BankCase {
  const char* name;
  AdapterKind board;  // the chip the routine is written for, in its 640 x 480 x 256 mode
  bool SvgaChipset::*flag;  // as the user would name the chip
  BankRoutine routine;
  int16_t bank;
  std::vector<BusAccess> accesses;
};

// The result becomes part of the test's name, so each name in the table has to be unique and made
// of letters, digits and underscores.
std::string Casename(const testing::TestParamInfo<BankCase>& info) { return info.param.name; }

// The 640 x 480 x 256 mode sets leave Miscellaneous Output at E3h, or at C3h on the chips
// that use its bit 5 as a bank bit (bank 0).
const BankCase bankCases[] = {
    {"tseng_1", AdapterKind::tseng, &SvgaChipset::tseng, Tsengbank, 1, {W8(0x3CD, 0x49)}},
    {"tseng_4", AdapterKind::tseng, &SvgaChipset::tseng, Tsengbank, 4, {W8(0x3CD, 0x64)}},
    {"tseng4_1", AdapterKind::tseng4, &SvgaChipset::tseng4, Tseng4bank, 1, {W8(0x3BF, 0x03), W8(0x3D8, 0xA0), W8(0x3CD, 0x11)}},
    {"tseng4_15", AdapterKind::tseng4, &SvgaChipset::tseng4, Tseng4bank, 15, {W8(0x3BF, 0x03), W8(0x3D8, 0xA0), W8(0x3CD, 0xFF)}},
    {"trident_0", AdapterKind::trident, &SvgaChipset::trident, Tridentbank, 0,
     {W8(0x3CE, 0x06), R(0x3CF, 0x05), W16(0x3CE, 0x0506), W8(0x3C4, 0x0B), R(0x3C5, 0x03), W16(0x3C4, 0x020E)}},
    {"trident_2", AdapterKind::trident, &SvgaChipset::trident, Tridentbank, 2,
     {W8(0x3CE, 0x06), R(0x3CF, 0x05), W16(0x3CE, 0x0506), W8(0x3C4, 0x0B), R(0x3C5, 0x03), W16(0x3C4, 0x000E)}},
    {"chipstech_4", AdapterKind::chipstech, &SvgaChipset::chipstech, Chipstechbank, 4,
     {W16(0x46E8, 0x001E), W16(0x0103, 0x0080), W16(0x46E8, 0x000E), W16(0x3D6, 0x1010)}},
    {"paradise_4", AdapterKind::paradise, &SvgaChipset::paradise, Paradisebank, 4, {W16(0x3CE, 0x050F), W16(0x3CE, 0x4009)}},
    {"aheada_3", AdapterKind::aheada, &SvgaChipset::aheada, Aheadabank, 3,
     {W16(0x3CE, 0x200F), R(0x3CC, 0xC3), W8(0x3C2, 0xE3), W8(0x3CE, 0x0D), R(0x3CF, 0x00), W16(0x3CE, 0x010D)}},
    {"aheadb_3", AdapterKind::aheadb, &SvgaChipset::aheadb, Aheadbbank, 3, {W16(0x3CE, 0x200F), W16(0x3CE, 0x330D)}},
    {"ativga_3", AdapterKind::ativga, &SvgaChipset::ativga, Ativgabank, 3, {W8(0x1CE, 0xB2), R(0x1CF, 0x00), W16(0x1CE, 0x06B2)}},
    {"everex_3", AdapterKind::everex, &SvgaChipset::everex, Everexbank, 3,
     {W8(0x3C4, 0x08), R(0x3C5, 0x00), W16(0x3C4, 0x8008), R(0x3CC, 0xE3), W8(0x3C2, 0xC3)}},
    {"everex_0", AdapterKind::everex, &SvgaChipset::everex, Everexbank, 0,
     {W8(0x3C4, 0x08), R(0x3C5, 0x00), W16(0x3C4, 0x0008), R(0x3CC, 0xE3), W8(0x3C2, 0xE3)}},
    {"oaktech_3", AdapterKind::oaktech, &SvgaChipset::oaktech, Oaktechbank, 3, {W8(0x3DF, 0x33)}},
    {"video7_4", AdapterKind::video7, &SvgaChipset::video7, Video7bank, 4,
     {W16(0x3C4, 0xEA06), W16(0x3C4, 0x00F9), W8(0x3C4, 0xF6), R(0x3C5, 0x00), W16(0x3C4, 0x05F6), R(0x3CC, 0xC3),
      W8(0x3C2, 0xC3)}},
    {"video7_3", AdapterKind::video7, &SvgaChipset::video7, Video7bank, 3,
     {W16(0x3C4, 0xEA06), W16(0x3C4, 0x01F9), W8(0x3C4, 0xF6), R(0x3C5, 0x00), W16(0x3C4, 0x00F6), R(0x3CC, 0xC3),
      W8(0x3C2, 0xE3)}},
    {"empty_2", AdapterKind::cirrus, &SvgaChipset::cirrus, Emptybank, 2, {}},
};

class SetbankTraffic : public testing::TestWithParam<BankCase> {};

TEST_P(SetbankTraffic, SendsExactlyTheRoutinesWritesWithInterruptsDisabled) {
  const BankCase& c = GetParam();
  SvgaMachine machine({c.board, 0});
  // The pointer to member lets one test body set a different chipset flag for each case.
  svgaChipset.*c.flag = true;
  bankRoutine = c.routine;
  machine.Entermode();
  // Only the Setbank call runs inside Record; the mode set has already finished, so its port
  // traffic is not part of the expected list.
  EXPECT_EQ(machine.Record([&] { Setbank(c.bank); }), c.accesses);
  // This holds for Emptybank too: no port is touched, yet the requested bank 2 is still noted as
  // current.
  EXPECT_EQ(currentBank, c.bank);
  EXPECT_TRUE(machine.Machine().Processor().InterruptsEnabled());
}

INSTANTIATE_TEST_SUITE_P(EveryRoutine, SetbankTraffic, testing::ValuesIn(bankCases), Casename);

// Guards the table above: a chipset row whose bank routine has no traffic case fails here by name.
// Routines are compared, not chipsets, so one case serves all rows that share a routine.
TEST(SetbankTrafficCases, CoverEveryChipsetsRoutine) {
  for (const SvgaChipsetRow& row : svgaChipsets) {
    const bool traced = std::any_of(std::begin(bankCases), std::end(bankCases),
                                    [&](const BankCase& c) { return c.routine == row.bankRoutine; });
    EXPECT_TRUE(traced) << row.name;
  }
}

class BankedPixels : public testing::Test {
 protected:
  // The machine is a member and so exists before this body runs, which lets Detectsvga examine its
  // board before the mode is entered.
  BankedPixels() : machine_({AdapterKind::tseng4, 0}) {
    Detectsvga();
    machine_.Entermode();
  }
  SvgaMachine machine_;
};

TEST_F(BankedPixels, TheModeSetForcesABankSelectionOnTheFirstAccess) {
  // Minus one equals no real bank number, so even a pixel in bank 0 causes a switch after a mode
  // set.
  EXPECT_EQ(currentBank, -1);
  const auto accesses = machine_.Record([] { Writebankedpixel(0, 0, 7); });
  ASSERT_FALSE(accesses.empty());
  // Two writes to 3BFh and 3D8h come first, as in the tseng4 cases, which puts the bank value
  // third.
  EXPECT_EQ(accesses[2], W8(0x3CD, 0x00));
  EXPECT_EQ(currentBank, 0);
}

// Checks the address split into bank and offset on both sides of a boundary. Row 102 starts at 102
// x 640 = 65280, so column 255 is the last byte of bank 0 and column 256 the first of bank 1. The
// later points jump from bank 4 back to 0 and then to 3, so switching downwards and over several
// banks is covered too.
TEST_F(BankedPixels, PixelsLandAtRowTimesWidthPlusColumn) {
  const struct {
    int16_t x, row;
    uint32_t linear;
  } pixels[] = {{255, 102, 65535}, {256, 102, 65536}, {639, 479, 4 * 65536 + 45055}, {0, 0, 0}, {128, 307, 3 * 65536}};
  // Colours start at 1 and differ for each point, so neither cleared memory nor a value left by an
  // earlier point can pass.
  uint8_t colour = 1;
  for (const auto& p : pixels) {
    Writebankedpixel(p.x, p.row, colour);
    EXPECT_EQ(currentBank, static_cast<int16_t>(p.linear >> 16));
    EXPECT_EQ(machine_.Machine().Video().LinearByte(p.linear), colour) << p.x << "," << p.row;
    EXPECT_EQ(Readbankedpixel(p.x, p.row), colour);
    ++colour;
  }
}

// Each of the four rows that cross a 64 KB boundary switches once, exactly at that column.
TEST_F(BankedPixels, RowsAcrossABoundarySwitchAtTheRightColumn) {
  const struct {
    int16_t row, column;
  } crossings[] = {{102, 256}, {204, 512}, {307, 128}, {409, 384}};
  for (const auto& crossing : crossings) {
    // Selects the bank of the row's start first; otherwise column 0 could report a switch of its
    // own.
    Writebankedpixel(0, crossing.row, 1);
    const int16_t startBank = currentBank;
    std::vector<int> switchedAt;
    for (int16_t x = 0; x < 640; ++x) {
      // Any port access counts as a switch, since a pixel inside the current bank must cause none.
      if (!machine_.Record([&] { Writebankedpixel(x, crossing.row, 2); }).empty()) switchedAt.push_back(x);
    }
    EXPECT_EQ(switchedAt, std::vector<int>{crossing.column}) << "row " << crossing.row;
    EXPECT_EQ(currentBank, startBank + 1);
  }
}

// Row 101 ends at 102 x 640 - 1 = 65279, still below 65536, so all these pixels lie in bank 0. The
// write before the loop absorbs the switch that the mode set forces.
TEST_F(BankedPixels, ConsecutiveRowsInOneBankCostNoSwitch) {
  Writebankedpixel(0, 0, 1);
  for (int16_t row = 0; row < 102; ++row) {
    for (int16_t x = 0; x < 640; x += 33) {
      EXPECT_TRUE(machine_.Record([&] { Writebankedpixel(x, row, 3); }).empty());
    }
  }
}

TEST_F(BankedPixels, OutsideTheModeWritesAreDroppedAndReadsGiveZero) {
  Writebankedpixel(10, 10, 9);
  const struct {
    // Each axis needs its own check: (640, 0) would otherwise land on linear address 640, which is
    // pixel (0, 1).
    int16_t x, row;
  } outside[] = {{640, 0}, {0, 480}, {-1, 0}, {0, -1}, {32767, 32767}};
  for (const auto& p : outside) {
    EXPECT_TRUE(machine_.Record([&] { Writebankedpixel(p.x, p.row, 5); }).empty());
    // Starts nonzero so that the 0 checked below must come from the call.
    uint8_t value = 1;
    EXPECT_TRUE(machine_.Record([&] { value = Readbankedpixel(p.x, p.row); }).empty());
    EXPECT_EQ(value, 0);
  }
  // The earlier pixel and the selected bank must both survive the refused accesses.
  EXPECT_EQ(Readbankedpixel(10, 10), 9);
  EXPECT_EQ(currentBank, 0);
}

}  // namespace
}  // namespace svga_test
