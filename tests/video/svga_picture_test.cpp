// A whole 640 x 480 x 256 picture through the banked routines on every board: read back
// through Readbankedpixel and seen on the scan-out. Where the driver's probes or bank
// routines and a real chip part ways, the case is named for it and shows the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "pc/svga/boards.h"
#include "pc/vga/video_adapter.h"
#include "svga_fixture.h"
#include "video/modeset.h"
#include "video/pixels.h"

namespace svga_test {
namespace {

using pc::AdapterKind;
using pc::ChipVariant;

uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x + 3 * y + (x * y >> 7)); }

struct Outcome {
  int readErrors = 0, shownErrors = 0;
};

Outcome Drawandcompare(pc::Machine& machine) {
  Loaddistinctpalette();
  for (int16_t y = 0; y < 480; ++y) {
    for (int16_t x = 0; x < 640; ++x) Writebankedpixel(x, y, Pattern(x, y));
  }
  Outcome outcome;
  for (int16_t y = 0; y < 480; ++y) {
    for (int16_t x = 0; x < 640; ++x) outcome.readErrors += Readbankedpixel(x, y) != Pattern(x, y);
  }
  const pc::ScanOut screen = machine.Scanout();
  if (screen.text || screen.width != 640 || screen.height != 480) {
    outcome.shownErrors = 640 * 480;
    return outcome;
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) outcome.shownErrors += Shownindex(screen, x, y) != Pattern(x, y);
  }
  return outcome;
}

struct PictureCase {
  const char* name;
  Board board;
  ChipVariant variant;
  bool SvgaChipset::*named;  // nullptr: the chipset is detected
  const char* flags;         // after detection or naming
  bool readsRight, showsRight;
};

std::string Casename(const testing::TestParamInfo<PictureCase>& info) { return info.param.name; }

using C = SvgaChipset;
constexpr ChipVariant usual = ChipVariant::usual;

const PictureCase pictureCases[] = {
    {"aheada", {AdapterKind::aheada, 0}, usual, nullptr, "aheada", true, true},
    {"aheadb", {AdapterKind::aheadb, 0}, usual, nullptr, "aheadb", true, true},
    {"ativga", {AdapterKind::ativga, 0}, usual, nullptr, "ativga", true, true},
    {"chipstech", {AdapterKind::chipstech, 0}, usual, nullptr, "chipstech", true, true},
    {"everex", {AdapterKind::everex, 0}, usual, nullptr, "everex trident", true, true},
    {"oaktech", {AdapterKind::oaktech, 0}, usual, nullptr, "oaktech", true, true},
    // Every documented chip version of the family is an Oak.
    {"oaktech_oti037c", {AdapterKind::oaktech, 0}, ChipVariant::oti037c, nullptr, "oaktech", true, true},
    {"oaktech_oti077", {AdapterKind::oaktech, 0}, ChipVariant::oti077, nullptr, "oaktech", true, true},
    {"oaktech_oti057", {AdapterKind::oaktech, 0}, ChipVariant::oti057, nullptr, "oaktech", true, true},
    {"paradise", {AdapterKind::paradise, 0}, usual, nullptr, "paradise", true, true},
    {"trident", {AdapterKind::trident, 0}, usual, nullptr, "trident", true, true},
    {"tseng", {AdapterKind::tseng, 0}, usual, nullptr, "tseng", true, true},
    {"tseng4", {AdapterKind::tseng4, 0}, usual, nullptr, "tseng tseng4", true, true},
    {"tseng4_512k", {AdapterKind::tseng4, 512}, usual, nullptr, "tseng tseng4", true, true},
    {"video7", {AdapterKind::video7, 0}, usual, nullptr, "video7", true, true},
    {"video7_1024k", {AdapterKind::video7, 1024}, usual, nullptr, "video7", true, true},
    // Named chipsets take the same routes without probing.
    {"named_tseng4", {AdapterKind::tseng4, 0}, usual, &C::tseng4, "tseng4", true, true},
    {"named_aheada", {AdapterKind::aheada, 0}, usual, &C::aheada, "aheada", true, true},
    {"named_aheadb", {AdapterKind::aheadb, 0}, usual, &C::aheadb, "aheadb", true, true},
    // 307,200 bytes do not fit in 256 KB; the card wraps, rows 409 on overwrite the top.
    {"tseng4_256k_wraps", {AdapterKind::tseng4, 256}, usual, nullptr, "tseng tseng4", false, false},
    {"paradise_256k_wraps", {AdapterKind::paradise, 256}, usual, nullptr, "paradise", false, false},
    // The oaktech routine writes data port 3DFh with whatever index is selected. The
    // mode set's bank-by-bank memory clear leaves index 11h (the bank), so a named Oak works;
    // see Oaktechbank below for the index the probe's memory test leaves.
    {"oaktech_named_after_the_mode_set", {AdapterKind::oaktech, 0}, usual, &C::oaktech, "oaktech", true, true},
    // An 8900CL answers 33h to the Trident probe and keeps GR0F, so the Ahead
    // probe calls it Ahead A; its BIOS has no mode 61h. Named, it works.
    {"trident8900cl_taken_for_aheada", {AdapterKind::trident, 0}, ChipVariant::trident8900cl, nullptr, "aheada",
     false, false},
    {"trident8900cl_named", {AdapterKind::trident, 0}, ChipVariant::trident8900cl, &C::trident, "trident", true, true},
    // A Trident-based Ev673 gets the Everex routine, and its BIOS has no mode 30h.
    {"everex673_gets_the_everex_routine", {AdapterKind::everex, 0}, ChipVariant::everexViewpoint673, nullptr,
     "everex", false, false},
    // The ET4000 of an Ev629 ignores the Everex routine's SR08 and Misc bit 5.
    {"everex629_et4000_ignores_the_everex_routine", {AdapterKind::everex, 0}, ChipVariant::everexViewpoint629,
     nullptr, "everex", false, false},
    // On Everex's own chip there is no mode 30h, and two bank bits reach 256 KB only.
    {"everex_own_chip_has_no_640x480x256", {AdapterKind::everex, 0}, ChipVariant::everexOwnChip, nullptr, "everex",
     false, false},
    // A PVGA1A whose BIOS left the read-protect bit set is not found (below); named, the
    // routine unlocks it.
    {"paradise_read_protected_named", {AdapterKind::paradise, 0}, ChipVariant::paradiseReadProtected, &C::paradise,
     "paradise", true, true},
    // The 28800 keeps its memory size elsewhere (has512k false), banks it right.
    {"ati28800", {AdapterKind::ativga, 0}, ChipVariant::ati28800, nullptr, "ativga", true, true},
    // Mode 62h left read/write paging on; the routine moves only the write bank.
    {"ati28800_paged_reads_stay_in_bank_0", {AdapterKind::ativga, 0}, ChipVariant::ati28800PagedReads, nullptr,
     "ativga", false, true},
    // Only "31" at C000:0040 is checked: a plain VGA whose ROM has it is taken for ATI
    // (the memory test reads the undecoded 1CFh as FFh) and has no mode 62h.
    {"plain_vga_with_31_in_its_rom_taken_for_ati", {AdapterKind::vga, 0}, ChipVariant::vgaRomText31, nullptr,
     "ativga", false, false},
    // N x 4 into register 10h is right for the 82c452's 16 KB units only.
    {"chips82c453_4k_units", {AdapterKind::chipstech, 0}, ChipVariant::chips82c453, nullptr, "chipstech", false,
     false},
    // A Video Seven SR0B reading 02h fires the Trident probe first; the V7 BIOS has no
    // mode 5Dh.
    {"video7_pin_high_taken_for_trident", {AdapterKind::video7, 0}, ChipVariant::video7PinHigh, nullptr, "trident",
     false, false},
    // An ET3000 that reads 3CDh bit 7 as 0 fails the segment test; named, it works.
    {"et3000_masked_segment_named", {AdapterKind::tseng, 0}, ChipVariant::et3000MaskedSegment, &C::tseng, "tseng",
     true, true},
};

class BankedPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(BankedPicture, ComesBackAsTheChipWouldShowIt) {
  const PictureCase& c = GetParam();
  std::optional<pc::ScopedChipVariant> variant;
  if (c.variant != usual) variant.emplace(c.board.kind, c.variant);
  SvgaMachine machine(c.board);
  if (c.named != nullptr) {
    svgaChipset.*c.named = true;
    Selectsvga();
  } else {
    EXPECT_EQ(Detectsvga(), 1);
  }
  EXPECT_EQ(Flagnames(svgaChipset), c.flags);
  machine.Entermode();
  const Outcome outcome = Drawandcompare(machine.Machine());
  EXPECT_EQ(outcome.readErrors == 0, c.readsRight) << outcome.readErrors << " pixels read back wrong";
  EXPECT_EQ(outcome.shownErrors == 0, c.showsRight) << outcome.shownErrors << " pixels shown wrong";
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, BankedPicture, testing::ValuesIn(pictureCases), Casename);

// Every board with a 640 x 480 x 256 mode is drawn on as detected, the usual chip at its
// usual size; the others are not found (graphics initialisation's matrix shows what then).
TEST(BankedPictureCases, CoverEveryBoardWithABankedMode) {
  for (const pc::BoardInfo& board : pc::Boards()) {
    const bool drawn = std::any_of(std::begin(pictureCases), std::end(pictureCases), [&](const PictureCase& c) {
      return c.board.kind == board.kind && c.board.memoryKB == 0 && c.variant == usual && c.named == nullptr;
    });
    const bool noBankedMode = board.kind == AdapterKind::ega || board.kind == AdapterKind::vga ||
                              board.kind == AdapterKind::cirrus;
    EXPECT_TRUE(drawn || noBankedMode) << board.name;
  }
}

struct Unidentified {
  const char* name;
  AdapterKind kind;
  ChipVariant variant;
  const char* flags;
};

class UnidentifiedBoard : public testing::TestWithParam<Unidentified> {};

// These boards never reach the banked mode by detection.
TEST_P(UnidentifiedBoard, IsNotFound) {
  const Unidentified& c = GetParam();
  std::optional<pc::ScopedChipVariant> variant;
  if (c.variant != usual) variant.emplace(c.kind, c.variant);
  SvgaMachine machine({c.kind, 0});
  EXPECT_EQ(Detectsvga(), 0);
  EXPECT_EQ(Flagnames(svgaChipset), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnidentifiedBoard,
    testing::Values(
        // The chips the Cirrus handshake finds have no 640 x 480 x 256 mode.
        Unidentified{"cirrus_marked_not_found", AdapterKind::cirrus, usual, "cirrus"},
        // A Video Seven chip without its BIOS answers the Cirrus handshake.
        Unidentified{"video7_without_bios_answers_cirrus", AdapterKind::video7, ChipVariant::video7NoBios, "cirrus"},
        // A PVGA1A whose BIOS left the read-protect bit set reads FFh at GR09 and is skipped
        // by the Paradise probe; its lock register GR0F reads the Ahead probe's 20h as 80h
        // (the straps above the lock bits), so it is not taken for an Ahead either.
        Unidentified{"paradise_read_protected", AdapterKind::paradise, ChipVariant::paradiseReadProtected, ""},
        // 3CDh reads AAh back as 6Ah.
        Unidentified{"et3000_masked_segment", AdapterKind::tseng, ChipVariant::et3000MaskedSegment, ""}),
    [](const testing::TestParamInfo<Unidentified>& param) { return std::string(param.param.name); });

// With index 0Dh selected, as the probe's memory test leaves it, the oaktech routine's
// bank values land in the memory configuration register: the segments stay at bank 0 and
// the upper 256 KB is switched off.
TEST(Oaktechbank, AfterTheMemoryTestIndexTheBankLandsInRegister0D) {
  SvgaMachine machine({AdapterKind::oaktech, 0});
  svgaChipset.oaktech = true;
  Selectsvga();
  machine.Entermode();
  pc::Outportb(0x3DE, 0x0D);
  pc::Inportb(0x3DF);
  const Outcome outcome = Drawandcompare(machine.Machine());
  EXPECT_GT(outcome.readErrors, 0);
  EXPECT_GT(outcome.shownErrors, 0);
}

// The 28800's BBh bit 5 is not its memory flag: a 512 KB board is taken for 256 KB.
TEST(BankedPictureMemory, Ati28800With512kReportsLessThan512k) {
  pc::ScopedChipVariant variant(AdapterKind::ativga, ChipVariant::ati28800);
  SvgaMachine machine({AdapterKind::ativga, 512});
  Detectsvga();
  EXPECT_FALSE(has512k);
}

// The everex routine sets Miscellaneous Output bit 5 when bank bit 1 is 0, while the
// chip takes bit 5 as bank bit 1 itself: banks 0-3 land in 2, 3, 0, 1, and bank 4 in 2.
TEST(BankedPictureMemory, EverexRoutineSwapsBankBit1OnEverexsChip) {
  pc::ScopedChipVariant variant(AdapterKind::everex, ChipVariant::everexOwnChip);
  SvgaMachine machine({AdapterKind::everex, 512});
  EXPECT_EQ(Detectsvga(), 1);
  EXPECT_EQ(Routinename(bankRoutine), "everex");
  Setbiosmode(0x13);
  const int landsIn[] = {2, 3, 0, 1, 2};
  for (int16_t bank = 0; bank < 5; ++bank) {
    Setbank(bank);
    pc::Pokeb(0xA000, 0x0100, static_cast<uint8_t>(0x40 + bank));
    EXPECT_EQ(machine.Machine().Video().LinearByte(static_cast<uint32_t>(landsIn[bank]) * 65536 + 0x100), 0x40 + bank)
        << "bank " << bank;
  }
}

TEST(BankedPictureMemory, PlainVgaWith31InItsRomPassesTheAtiMemoryTest) {
  pc::ScopedChipVariant variant(AdapterKind::vga, ChipVariant::vgaRomText31);
  SvgaMachine machine({AdapterKind::vga, 0});
  Detectsvga();
  EXPECT_TRUE(has512k);
}

// The Cirrus handshake leaves SR06 holding what it wrote last; on an ET3000 SR06 is the
// zoom control, but CR1F reads 00h there, so the zoom is left at 00h.
TEST(BankedPictureMemory, CirrusHandshakeLeavesTheEt3000ZoomAtZero) {
  SvgaMachine machine({AdapterKind::tseng, 0});
  pc::Outport(0x3C4, 0x3306);
  Detectsvga();
  pc::Outportb(0x3C4, 0x06);
  EXPECT_EQ(pc::Inportb(0x3C5), 0x00);
}

// What does not fit in 256 KB is lost as on the card: the bytes from 262,144 on wrap to the
// start of display memory, so the top rows show the bottom rows' pixels.
TEST(BankedPictureMemory, A256kBoardShowsTheWrappedBytesAtTheTop) {
  SvgaMachine machine({AdapterKind::tseng4, 256});
  Detectsvga();
  machine.Entermode();
  Drawandcompare(machine.Machine());
  const pc::ScanOut screen = machine.Machine().Scanout();
  const uint32_t memoryBytes = 256 * 1024, pictureBytes = 640 * 480;
  for (uint32_t linear = 0; linear < pictureBytes; linear += 97) {
    // The last pixel written to the byte that shows at linear.
    const uint32_t source = linear + memoryBytes < pictureBytes ? linear + memoryBytes : linear;
    const int x = static_cast<int>(linear % 640), y = static_cast<int>(linear / 640);
    const int sx = static_cast<int>(source % 640), sy = static_cast<int>(source / 640);
    ASSERT_EQ(Shownindex(screen, x, y), Pattern(sx, sy)) << x << "," << y;
  }
}

}  // namespace
}  // namespace svga_test
