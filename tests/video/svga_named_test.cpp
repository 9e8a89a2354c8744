// A chipset named with -v or in VELMO reaches Selectsvga and the 640 x 480 x 256 mode on
// every board, and rows written through the driver's front show on the screen, as the
// named chip and the real one make them; and what graphics initialisation makes of every
// board when no chipset is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frame/options.h"
#include "frame/settings.h"
#include "pc/svga/boards.h"
#include "support/program_exit.h"
#include "support/test_machine.h"
#include "svga_fixture.h"
#include "video/driver.h"

namespace svga_test {
namespace {

using pc::AdapterKind;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

struct NamedCase {
  AdapterKind board;
  const char* name;    // as the user types it
  const char* flags;   // set by the name
  const char* routine;
  bool pictureRight;
};

std::string Casename(const testing::TestParamInfo<NamedCase>& info) {
  return std::string(pc::BoardOf(info.param.board).name) + "_named_" + info.param.name;
}

const NamedCase namedCases[] = {
    {AdapterKind::aheada, "AHEADA", "aheada", "aheada", true},
    {AdapterKind::aheadb, "aheadb", "aheadb", "aheadb", true},
    {AdapterKind::ativga, "ATIvga", "ativga", "ativga", true},
    {AdapterKind::chipstech, "chipstech", "chipstech", "chipstech", true},
    // The Everex Viewpoint is a Trident inside: named "everex" it gets the Everex routine,
    // whose registers the Trident chip does not have.
    {AdapterKind::everex, "everex", "everex", "everex", false},
    // Named "trident", its BIOS has no Trident mode 5Dh.
    {AdapterKind::everex, "trident", "trident", "trident", false},
    {AdapterKind::oaktech, "oaktech", "oaktech", "oaktech", true},
    {AdapterKind::paradise, "Paradise", "paradise", "paradise", true},
    {AdapterKind::trident, "trident", "trident", "trident", true},
    {AdapterKind::tseng, "tseng", "tseng", "tseng", true},
    {AdapterKind::tseng4, "tseng4", "tseng4", "tseng4", true},
    // The ET3000 routine's values mean other banks to an ET4000 (bank 1 gives 49h: write
    // bank 9, read bank 4).
    {AdapterKind::tseng4, "tseng", "tseng", "tseng", false},
    {AdapterKind::video7, "VIDEO7", "video7", "video7", true},
};

uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(x * 5 + y * 7 + (x >> 3) * (y >> 4)); }

// Rows through Writescanline, then every row read back through Readscanline and seen on
// the scan-out; the number of pixels that differ.
int Drawrows(pc::Machine& machine) {
  Loaddistinctpalette();
  std::vector<uint8_t> row(640);
  for (int16_t y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) row[static_cast<std::size_t>(x)] = Pattern(x, y);
    Writescanline(0, 639, y, row.data());
  }
  int errors = 0;
  for (int16_t y = 0; y < 480; ++y) {
    Readscanline(0, 639, y, row.data());
    for (int x = 0; x < 640; ++x) errors += row[static_cast<std::size_t>(x)] != Pattern(x, y);
  }
  const pc::ScanOut screen = machine.Scanout();
  if (screen.text || screen.width != 640 || screen.height != 480) return errors + 640 * 480;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) errors += Shownindex(screen, x, y) != Pattern(x, y);
  }
  return errors;
}

void Expectnamedmode(const NamedCase& c, pc::Machine& machine) {
  EXPECT_EQ(VideoType, SVGACHIP);
  EXPECT_EQ(Flagnames(svgaChipset), c.flags);
  Initializegraphics();
  EXPECT_EQ(VideoType, SVGA);
  EXPECT_EQ(Routinename(bankRoutine), c.routine);
  EXPECT_EQ(screenWidth, 640);
  EXPECT_EQ(screenHeight, 480);
  const int errors = Drawrows(machine);
  EXPECT_EQ(errors == 0, c.pictureRight) << errors << " pixels wrong";
}

class NamedChipset : public testing::TestWithParam<NamedCase> {};

TEST_P(NamedChipset, GivenWithOptionV) {
  const NamedCase& c = GetParam();
  TestMachineOptions options;
  options.adapter = c.board;
  TestMachine machine(options);
  Resetsettings();
  const char* const words[] = {"velmo.exe", "-v", c.name, "PICTURE.GIF", nullptr};
  ASSERT_EQ(Parseoptions(4, words), 0);
  Expectnamedmode(c, machine.Machine());
}

TEST_P(NamedChipset, GivenInVelmo) {
  const NamedCase& c = GetParam();
  TestMachineOptions options;
  options.adapter = c.board;
  options.environment = {{"VELMO", c.name}};
  TestMachine machine(options);
  Resetsettings();
  Expectnamedmode(c, machine.Machine());
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, NamedChipset, testing::ValuesIn(namedCases), Casename);

// What graphics initialisation makes of each board (its usual memory) when no chipset is
// named: the mode autodetection takes, and what choosing svga gives ("": the 640 x 480 x
// 256 picture, which must show right). A board missing here fails.
struct Unnamed {
  int16_t autodetected;
  const char* svgaFailure;
};

const std::map<std::string_view, Unnamed> unnamedOutcomes = {
    {"ega", {EGA, "velmo: VGA not available\n"}},
    {"vga", {VGA256X, "velmo: Cannot detect SVGA board\n"}},
    {"aheada", {SVGA, ""}},
    {"aheadb", {SVGA, ""}},
    {"ativga", {SVGA, ""}},
    {"chipstech", {SVGA, ""}},
    // The chips the Cirrus handshake finds have no 640 x 480 x 256 mode: marked, not found.
    {"cirrus", {VGA256X, "velmo: Cannot detect SVGA board\n"}},
    {"everex", {SVGA, ""}},
    {"oaktech", {SVGA, ""}},
    {"paradise", {SVGA, ""}},
    {"trident", {SVGA, ""}},
    {"tseng", {SVGA, ""}},
    {"tseng4", {SVGA, ""}},
    {"video7", {SVGA, ""}},
};

std::vector<AdapterKind> EveryBoard() {
  std::vector<AdapterKind> kinds;
  for (const pc::BoardInfo& board : pc::Boards()) kinds.push_back(board.kind);
  return kinds;
}

class UnnamedChipset : public testing::TestWithParam<AdapterKind> {
 protected:
  const Unnamed& Expected() const {
    const auto found = unnamedOutcomes.find(pc::BoardOf(GetParam()).name);
    if (found == unnamedOutcomes.end()) throw std::logic_error("no expected outcome for this board");
    return found->second;
  }
  // The program's own VideoType on a new machine of the board.
  std::unique_ptr<TestMachine> Start(int16_t videoType) const {
    TestMachineOptions options;
    options.adapter = GetParam();
    auto machine = std::make_unique<TestMachine>(options);
    Resetsettings();
    VideoType = videoType;
    return machine;
  }
};

TEST_P(UnnamedChipset, Autodetected) {
  const Unnamed& expected = Expected();
  const auto machine = Start(AUTODETECT);
  Initializegraphics();
  EXPECT_EQ(VideoType, expected.autodetected);
  if (VideoType == SVGA) {
    EXPECT_EQ(Drawrows(machine->Machine()), 0) << "pixels wrong";
  }
}

TEST_P(UnnamedChipset, ChosenAsSvga) {
  const Unnamed& expected = Expected();
  const auto machine = Start(SVGA);
  if (*expected.svgaFailure != '\0') {
    EXPECT_THROW(Initializegraphics(), testing_support::ProgramExit);
    EXPECT_EQ(machine->Output(), expected.svgaFailure);
    return;
  }
  Initializegraphics();
  EXPECT_EQ(Drawrows(machine->Machine()), 0) << "pixels wrong";
}

INSTANTIATE_TEST_SUITE_P(EveryBoard, UnnamedChipset, testing::ValuesIn(EveryBoard()),
                         [](const testing::TestParamInfo<AdapterKind>& param) {
                           return std::string(pc::BoardOf(param.param).name);
                         });

// Every board whose chipset can be named is tried by name.
TEST(NamedChipsetCases, CoverEveryBoardWithANameableChipset) {
  for (const pc::BoardInfo& board : pc::Boards()) {
    const bool named = std::any_of(std::begin(namedCases), std::end(namedCases),
                                   [&](const NamedCase& c) { return c.board == board.kind; });
    const bool nothingToName = board.kind == AdapterKind::ega || board.kind == AdapterKind::vga ||
                               board.kind == AdapterKind::cirrus;
    EXPECT_TRUE(named || nothingToName) << board.name;
  }
}

}  // namespace
}  // namespace svga_test
