// What the driver's probes make of every board: flags, bank routine and the memory test,
// on each memory size the board was sold with.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/svga/boards.h"
#include "svga_fixture.h"
#include "video/svga_chipsets.h"

namespace svga_test {
namespace {

using pc::AdapterKind;

// What one board should lead to. The texts are in the form Flagnames and Routinename return, and
// found is both Detectsvga's result and the value it stores.
struct Identification {
  Board board;
  const char* flags;
  const char* routine;
  bool has512k;
  int16_t found;
};

// GoogleTest wants parameter names unique within a suite and made of letters, digits and
// underscores. Kind and memory size together tell the rows apart, so a repeated row would clash.
std::string Casename(const testing::TestParamInfo<Identification>& info) { return Boardname(info.param.board); }

// has512k is the driver's own conclusion, not the board's size: the 256 KB aheada, aheadb,
// trident, tseng and tseng4 rows expect true, so it can't be derived from memoryKB. Where two
// flags are set, detection ends on the later one's routine (trident, tseng4), whereas Selectsvga
// given the same flags takes the earlier one's.
const Identification identifications[] = {
    {{AdapterKind::ega, 256}, "", "empty", false, 0},
    {{AdapterKind::vga, 256}, "", "empty", false, 0},
    {{AdapterKind::aheada, 256}, "aheada", "aheada", true, 1},
    {{AdapterKind::aheada, 512}, "aheada", "aheada", true, 1},
    {{AdapterKind::aheadb, 256}, "aheadb", "aheadb", true, 1},
    {{AdapterKind::aheadb, 512}, "aheadb", "aheadb", true, 1},
    {{AdapterKind::aheadb, 1024}, "aheadb", "aheadb", true, 1},
    {{AdapterKind::ativga, 256}, "ativga", "ativga", false, 1},
    {{AdapterKind::ativga, 512}, "ativga", "ativga", true, 1},
    {{AdapterKind::chipstech, 256}, "chipstech", "chipstech", false, 1},
    {{AdapterKind::chipstech, 512}, "chipstech", "chipstech", true, 1},
    // The Cirrus chips the handshake finds have no 640 x 480 x 256 mode: marked, not found.
    {{AdapterKind::cirrus, 256}, "cirrus", "empty", false, 0},
    {{AdapterKind::everex, 512}, "everex trident", "trident", true, 1},
    {{AdapterKind::everex, 1024}, "everex trident", "trident", true, 1},
    {{AdapterKind::oaktech, 256}, "oaktech", "oaktech", false, 1},
    {{AdapterKind::oaktech, 512}, "oaktech", "oaktech", true, 1},
    {{AdapterKind::paradise, 256}, "paradise", "paradise", false, 1},
    {{AdapterKind::paradise, 512}, "paradise", "paradise", true, 1},
    {{AdapterKind::trident, 256}, "trident", "trident", true, 1},
    {{AdapterKind::trident, 512}, "trident", "trident", true, 1},
    {{AdapterKind::trident, 1024}, "trident", "trident", true, 1},
    {{AdapterKind::tseng, 256}, "tseng", "tseng", true, 1},
    {{AdapterKind::tseng, 512}, "tseng", "tseng", true, 1},
    {{AdapterKind::tseng4, 256}, "tseng tseng4", "tseng4", true, 1},
    {{AdapterKind::tseng4, 512}, "tseng tseng4", "tseng4", true, 1},
    {{AdapterKind::tseng4, 1024}, "tseng tseng4", "tseng4", true, 1},
    {{AdapterKind::video7, 256}, "video7", "video7", false, 1},
    {{AdapterKind::video7, 512}, "video7", "video7", true, 1},
    {{AdapterKind::video7, 1024}, "video7", "video7", true, 1},
};

class DetectionMatrix : public testing::TestWithParam<Identification> {};

TEST_P(DetectionMatrix, ProbesIdentifyWhatTheChipLeadsTo) {
  const Identification& expected = GetParam();
  // Building the machine makes it current and resets the driver's globals, so it must come before
  // the call under test.
  SvgaMachine machine(expected.board);
  EXPECT_EQ(Detectsvga(), expected.found);
  EXPECT_EQ(svgaFound, expected.found);
  // True also for rows with found 0: it says that identification is done, not that a board was
  // found.
  EXPECT_TRUE(svgaDetected);
  EXPECT_EQ(Flagnames(svgaChipset), expected.flags);
  EXPECT_EQ(Routinename(bankRoutine), expected.routine);
  EXPECT_EQ(has512k, expected.has512k);
  EXPECT_EQ(currentBank, 0);
  // The ativga probe turns interrupts off for a moment; no path may return with them still off.
  EXPECT_TRUE(machine.Machine().Processor().InterruptsEnabled());
}

TEST_P(DetectionMatrix, SecondCallReturnsTheStoredResultWithoutPortAccess) {
  const Identification& expected = GetParam();
  SvgaMachine machine(expected.board);
  Detectsvga();
  // -1 is neither of the results the table expects, so the later comparison proves that the second
  // call delivered the stored one.
  int16_t again = -1;
  EXPECT_TRUE(machine.Record([&] { again = Detectsvga(); }).empty());
  EXPECT_EQ(again, expected.found);
}

// Every VGA board must leave the text screen as the probes found it: the Cirrus handshake
// restores CR0C, the Paradise bank test puts both bytes back. (On an EGA, whose registers
// read FFh, the probes would move the start address; the driver probes only after finding
// a VGA.)
class ProbingOnAVga : public testing::TestWithParam<Identification> {};

TEST_P(ProbingOnAVga, LeavesTheTextScreenIntact) {
  SvgaMachine machine(GetParam().board);
  // The top-left cell gets a character and an attribute of its own, so a moved start address or a
  // byte not put back there changes the scan-out.
  pc::Pokeb(0xB800, 0, 'V');
  pc::Pokeb(0xB800, 1, 0x1E);
  const pc::ScanOut before = machine.Machine().Scanout();
  Detectsvga();
  const pc::ScanOut after = machine.Machine().Scanout();
  EXPECT_EQ(after.characters, before.characters);
  EXPECT_EQ(after.attributes, before.attributes);
  EXPECT_EQ(after.rgb, before.rgb);
}

std::vector<Identification> VgaBoards() {
  std::vector<Identification> boards;
  for (const Identification& row : identifications) {
    // EGA rows are left out because the intact-screen rule holds just for VGA boards.
    if (row.board.kind != AdapterKind::ega) boards.push_back(row);
  }
  return boards;
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, DetectionMatrix, testing::ValuesIn(identifications), Casename);
INSTANTIATE_TEST_SUITE_P(EveryVgaBoard, ProbingOnAVga, testing::ValuesIn(VgaBoards()), Casename);

TEST(DetectionMatrixCoverage, EveryBoardAndMemorySizeHasARow) {
  std::size_t cells = 0;
  for (const pc::BoardInfo& board : pc::Boards()) {
    for (uint32_t size : board.MemorySizesKB()) {
      const bool listed = std::any_of(std::begin(identifications), std::end(identifications), [&](const Identification& row) {
        return row.board.kind == board.kind && row.board.memoryKB == size;
      });
      // A board or memory size added to the emulator fails here until identifications gets a row
      // for it. EGA is exempt, so its sizes need not all be listed.
      EXPECT_TRUE(listed || board.kind == AdapterKind::ega) << board.name << " " << size;
      ++cells;
    }
  }
  // Without this, an empty board list would pass with nothing checked.
  EXPECT_GT(cells, 0u);
}

TEST(Detection, ClearsFlagsNamedBeforeTheFirstProbe) {
  SvgaMachine machine({AdapterKind::tseng4, 0});
  // Set after the machine is built, which would have reset them. If detection merely added flags,
  // both names would appear in the text compared below.
  svgaChipset.video7 = true;
  svgaChipset.oaktech = true;
  Detectsvga();
  EXPECT_EQ(Flagnames(svgaChipset), "tseng tseng4");
}

// A chipset named by the user marks identification as done: a later detection returns the
// stored (never probed) result.
TEST(Detection, AfterSelectsvgaNoProbingRuns) {
  SvgaMachine machine({AdapterKind::tseng4, 0});
  svgaChipset.trident = true;
  // The flag names a chip the board doesn't have, so the routine checked next can have come from
  // the flag alone.
  Selectsvga();
  EXPECT_EQ(Routinename(bankRoutine), "trident");
  int16_t found = -1;
  EXPECT_TRUE(machine.Record([&] { found = Detectsvga(); }).empty());
  // Zero is what the reset left in svgaFound; detection would have stored 1 for this board.
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Flagnames(svgaChipset), "trident");
}

// The only interrupt-free stretch of the probes is the ATI memory-size read.
TEST(Detection, AtiMemoryReadRunsWithInterruptsDisabled) {
  SvgaMachine machine({AdapterKind::ativga, 512});
  const auto accesses = machine.Record([] { Detectsvga(); });
  // Each recorded access carries the interrupt state at that moment; filtering on it isolates the
  // protected stretch.
  std::vector<pc::BusAccess> disabled;
  for (const pc::BusAccess& access : accesses) {
    if (!access.interruptsEnabled) disabled.push_back(access);
  }
  // Exactly one index write and one data read: an interrupt between them could select another
  // index. The value read isn't compared here, but the ativga rows of the matrix check what the
  // driver makes of it.
  ASSERT_EQ(disabled.size(), 2u);
  EXPECT_EQ(disabled[0], (pc::BusAccess{pc::BusAccess::Kind::write, 0x1CE, 0xBB, 8, false}));
  EXPECT_EQ(disabled[1].kind, pc::BusAccess::Kind::read);
  EXPECT_EQ(disabled[1].port, 0x1CF);
}

// Flags are held as pointers to members, so a row can name any combination, including none.
struct Selection {
  std::vector<bool SvgaChipset::*> flags;
  const char* routine;
};

class SelectsvgaOrder : public testing::TestWithParam<Selection> {};

TEST_P(SelectsvgaOrder, TakesTheFirstFlagInItsOrder) {
  SvgaMachine machine({AdapterKind::vga, 0});
  // The order in a row's list has no effect on the outcome: oaktech listed before ativga still
  // gives ativga.
  for (bool SvgaChipset::*flag : GetParam().flags) svgaChipset.*flag = true;
  // A nonzero start shows that Selectsvga itself sets the bank back to 0.
  currentBank = 7;
  Selectsvga();
  EXPECT_EQ(Routinename(bankRoutine), GetParam().routine);
  EXPECT_EQ(currentBank, 0);
  EXPECT_TRUE(svgaDetected);
  EXPECT_EQ(svgaFound, 0);
}

using C = SvgaChipset;
INSTANTIATE_TEST_SUITE_P(
    FlagCombinations, SelectsvgaOrder,
    testing::Values(Selection{{&C::oaktech, &C::ativga}, "ativga"},
                    // Detection's pairs, named again later: the earlier flag of the order wins.
                    Selection{{&C::everex, &C::trident}, "everex"}, Selection{{&C::tseng, &C::tseng4}, "tseng"},
                    Selection{{&C::video7, &C::aheada}, "aheada"}, Selection{{}, "empty"}));

TEST(Selectsvga, EveryFlagAloneTakesItsRowsRoutine) {
  for (const SvgaChipsetRow& row : svgaChipsets) {
    SCOPED_TRACE(row.name);
    // A new machine for each row clears the flag set by the previous one, which could otherwise
    // win by coming earlier in the order.
    SvgaMachine machine({AdapterKind::vga, 0});
    svgaChipset.*row.flag = true;
    // Starting from a real routine means that a row with a different one fails if Selectsvga
    // leaves the old value in place.
    bankRoutine = Paradisebank;
    Selectsvga();
    EXPECT_EQ(bankRoutine, row.bankRoutine);
  }
}

// The table has a row for every flag of the record, each flag once.
TEST(SvgaChipsetTable, HasOneRowPerFlag) {
  // The record holds nothing but bool flags, so its size counts them; a flag added without a row
  // breaks the equality.
  EXPECT_EQ(sizeof(SvgaChipset), std::size(svgaChipsets) * sizeof(bool));
  // If two rows shared a flag, the lookup could return just one of them and the other's address
  // would differ. With the equal count above, that gives one row per flag.
  for (const SvgaChipsetRow& row : svgaChipsets) EXPECT_EQ(&Chipsetrow(row.flag), &row) << row.name;
}

TEST(Selectsvga, WithNoFlagKeepsTheRoutine) {
  SvgaMachine machine({AdapterKind::vga, 0});
  // Paradisebank differs from the routine a reset leaves, so this tells keeping the routine apart
  // from setting the empty one.
  bankRoutine = Paradisebank;
  Selectsvga();
  EXPECT_EQ(Routinename(bankRoutine), "paradise");
}

}  // namespace
}  // namespace svga_test
