// A chipset named with -v or in VELMO reaches Selectsvga and the 640 x 480 x 256 mode on
// every board, and rows written through the driver's front show on the screen, as the
// named chip and the real one make them; and what graphics initialisation makes of a
// Cirrus board.
#include <gtest/gtest.h>

#include <string>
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
    // D5: the aheada routine's bank bits 1-3 never reach the chip.
    {AdapterKind::aheada, "AHEADA", "aheada", "aheada", false},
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

// A board found only by the Cirrus handshake has no 640 x 480 x 256 mode, so it counts as
// not found: detection falls back to 360 x 480 x 256, and choosing SVGA is refused.
TEST(CirrusBoard, AutodetectFallsBackToTheUnchainedMode) {
  TestMachineOptions options;
  options.adapter = AdapterKind::cirrus;
  TestMachine machine(options);
  Resetsettings();
  Initializegraphics();
  EXPECT_EQ(VideoType, VGA256X);
  EXPECT_EQ(screenWidth, 360);
  EXPECT_TRUE(svgaChipset.cirrus);
}

TEST(CirrusBoard, ChoosingSvgaCannotDetectABoard) {
  TestMachineOptions options;
  options.adapter = AdapterKind::cirrus;
  TestMachine machine(options);
  Resetsettings();
  VideoType = SVGA;
  EXPECT_THROW(Initializegraphics(), testing_support::ProgramExit);
  EXPECT_EQ(machine.Output(), "velmo: Cannot detect SVGA board\n");
}

}  // namespace
}  // namespace svga_test
