/*
 * Checks how a requested video type, the adapter and the picture's colour count settle on a
 * graphics mode, and how impossible requests end the program. Most tests walk a table and build a
 * new machine for each row, set the program's globals, then call Initializegraphics and compare
 * both those globals and the emulated screen. Fatal paths are observed as a ProgramExit exception
 * together with the captured output.
 */
#include <gtest/gtest.h>

#include <string>

#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/stream.h"
#include "pc/port_bus.h"
#include "support/test_machine.h"
#include "video/driver.h"
#include "video/readers.h"
#include "video/pixels.h"
#include "video/svga.h"

namespace {

using pc::AdapterKind;
using testing_support::ProgramExit;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// At namespace scope because the lambdas in the dispatch test become plain function pointers and
// cannot capture a local buffer.
uint8_t testRow[640] = {};

TestMachineOptions Board(AdapterKind adapter, uint32_t memoryKB = 0) {
  TestMachineOptions options;
  options.adapter = adapter;
  options.videoMemoryKB = memoryKB;
  return options;
}

TEST(DetectadapterTest, TellsEgaFromVga) {
  const struct {
    AdapterKind adapter;
    int16_t expected;
  } cases[] = {{AdapterKind::ega, 1}, {AdapterKind::vga, 2}, {AdapterKind::tseng4, 2}, {AdapterKind::paradise, 2}};
  for (const auto& c : cases) {
    // Destroyed at the end of each pass, so the old machine has stopped being current before the
    // next one is built.
    TestMachine machine(Board(c.adapter));
    EXPECT_EQ(Detectadapter(), c.expected) << static_cast<int>(c.adapter);
  }
}

// Inputs first, then the expected outcome. Neighbouring rows mark the limits: plain VGA with 16
// colours resolves to VGA16, with 17 to VGA256, while autodetection on the same board picks
// VGA256X for a 256-colour picture.
struct ResolutionCase {
  const char* name;
  AdapterKind adapter;
  uint32_t memoryKB;
  int16_t chosen;
  int16_t pictureColors;
  int16_t effective;
  int16_t width, height, colours;
};

const ResolutionCase resolutionCases[] = {
    {"autodetect on an EGA, 256 colours", AdapterKind::ega, 0, AUTODETECT, 256, EGA, 640, 350, 16},
    {"autodetect on a plain VGA", AdapterKind::vga, 0, AUTODETECT, 256, VGA256X, 360, 480, 256},
    {"autodetect on a super-VGA", AdapterKind::tseng4, 0, AUTODETECT, 2, SVGA, 640, 480, 256},
    {"autodetect, small super-VGA: no memory test", AdapterKind::paradise, 256, AUTODETECT, 256, SVGA, 640, 480, 256},
    {"VGA with 2 colours", AdapterKind::vga, 0, VGA, 2, VGA16, 640, 480, 16},
    {"VGA with 16 colours", AdapterKind::vga, 0, VGA, 16, VGA16, 640, 480, 16},
    {"VGA with 17 colours", AdapterKind::vga, 0, VGA, 17, VGA256, 320, 200, 256},
    {"EGA chosen on a VGA", AdapterKind::vga, 0, EGA, 256, EGA, 640, 350, 16},
    {"EGA chosen on an EGA", AdapterKind::ega, 0, EGA, 256, EGA, 640, 350, 16},
    {"VGA16", AdapterKind::tseng4, 0, VGA16, 256, VGA16, 640, 480, 16},
    {"VGA256", AdapterKind::vga, 0, VGA256, 2, VGA256, 320, 200, 256},
    {"VGA256X", AdapterKind::vga, 0, VGA256X, 2, VGA256X, 360, 480, 256},
    {"SVGA", AdapterKind::tseng4, 0, SVGA, 256, SVGA, 640, 480, 256},
};

TEST(InitializegraphicsTest, ResolvesTheTypeAndPublishesTheMode) {
  for (const ResolutionCase& c : resolutionCases) {
    SCOPED_TRACE(c.name);
    TestMachine machine(Board(c.adapter, c.memoryKB));
    Initcolortables();
    // Set after the machine is built, because its constructor resets the program's globals and
    // would wipe an earlier choice.
    VideoType = c.chosen;
    gifPicture.pictureColors = c.pictureColors;
    Initializegraphics();
    EXPECT_EQ(VideoType, c.effective);
    EXPECT_EQ(screenWidth, c.width);
    EXPECT_EQ(screenHeight, c.height);
    EXPECT_EQ(screenColors, c.colours);
    // The maps follow the colour count of the mode, not of the picture: a 2-colour picture shown
    // in SVGA still needs the 256-colour maps.
    EXPECT_EQ(nearestMap, c.colours == 16 ? nearestMap16 : nearestMap256);
    EXPECT_EQ(partnerMap, c.colours == 16 ? partnerMap16 : partnerMap256);
    // The scan-out comes from the emulated adapter, so it catches a mode that was published in the
    // globals but never set.
    const pc::ScanOut scanout = machine.Machine().Scanout();
    EXPECT_FALSE(scanout.text);
    EXPECT_EQ(scanout.width, c.width);
    EXPECT_EQ(scanout.height, c.height);
    if (c.effective == SVGA || c.effective == VGA256X) {
      EXPECT_EQ(modeWidth, c.width);
      EXPECT_EQ(modeHeight, c.height);
    }
  }
}

TEST(InitializegraphicsTest, ANamedChipsetIsTakenWithoutDetection) {
  TestMachine machine(Board(AdapterKind::tseng4));
  VideoType = SVGACHIP;
  // Two chipsets are flagged at once, and the request must still resolve to SVGA.
  svgaChipset.tseng4 = true;
  svgaChipset.tseng = true;
  Initializegraphics();
  EXPECT_EQ(VideoType, SVGA);
  EXPECT_EQ(svgaFound, 0);  // no probing ran
  EXPECT_EQ(screenWidth, 640);
  EXPECT_EQ(screenHeight, 480);
  EXPECT_EQ(machine.Machine().Scanout().width, 640);
}

// A request that must end the program, with the message as printed between the program's prefix
// and the newline. The 256 KB board fails here when SVGA is asked for by name, though
// autodetection accepts it in the table above.
struct FatalCase {
  const char* name;
  AdapterKind adapter;
  uint32_t memoryKB;
  int16_t chosen;
  const char* message;
};

const FatalCase fatalCases[] = {
    {"VGA on an EGA", AdapterKind::ega, 0, VGA, "VGA not available"},
    {"VGA16 on an EGA", AdapterKind::ega, 0, VGA16, "VGA not available"},
    {"VGA256 on an EGA", AdapterKind::ega, 0, VGA256, "VGA not available"},
    {"VGA256X on an EGA", AdapterKind::ega, 0, VGA256X, "VGA not available"},
    {"SVGA on an EGA", AdapterKind::ega, 0, SVGA, "VGA not available"},
    {"a chipset on an EGA", AdapterKind::ega, 0, SVGACHIP, "VGA not available"},
    {"SVGA on a plain VGA", AdapterKind::vga, 0, SVGA, "Cannot detect SVGA board"},
    {"SVGA on a 256 KB board", AdapterKind::paradise, 256, SVGA, "Must have 512K on SVGA board"},
    {"type 0", AdapterKind::vga, 0, 0, "Error in Initializegraphics caseA"},
    {"type 9", AdapterKind::vga, 0, 9, "Error in Initializegraphics caseA"},
};

TEST(InitializegraphicsTest, EveryFailureIsFatal) {
  for (const FatalCase& c : fatalCases) {
    SCOPED_TRACE(c.name);
    TestMachine machine(Board(c.adapter, c.memoryKB));
    VideoType = c.chosen;
    gifPicture.pictureColors = 256;
    pc::PortBus& bus = machine.Machine().Bus();
    // Recording starts after the machine is built, so only what Initializegraphics does is judged.
    bus.StartRecording();
    try {
      Initializegraphics();
      // Reached only if the fatal path returned normally.
      ADD_FAILURE() << "returned";
    } catch (const ProgramExit& exit) {
      // Only the low byte counts, so an exit status of -1 and one of 255 both pass.
      EXPECT_EQ(exit.status & 0xFF, 255);
    }
    bus.StopRecording();
    EXPECT_EQ(machine.Output(), std::string("velmo: ") + c.message + "\n");
    // Every test comes before any graphics mode is set: the only mode set is the return
    // to text mode 3.
    for (const pc::BusAccess& access : bus.Recorded()) {
      // The recorded value holds AX: function 00h in the high byte sets a mode, and the low byte
      // is the mode number.
      const bool modeSet = access.kind == pc::BusAccess::Kind::int10 && (access.value >> 8) == 0x00;
      if (modeSet) {
        EXPECT_EQ(access.value, 0x0003);
      }
    }
  }
}

// VGA is only a request, which Initializegraphics replaces by VGA16 or VGA256. Here that step is
// skipped on purpose, so each operation meets a type it has no routine for.
TEST(DispatchTest, RowAndPixelOperationsRefuseAnUnresolvedType) {
  const struct {
    const char* message;
    void (*call)();
  } cases[] = {
      {"Error in Readscanline case", [] { Readscanline(0, 3, 0, testRow); }},
      {"Error in Writescanline case", [] { Writescanline(0, 3, 0, testRow); }},
      {"Error in Readpixel case", [] { static_cast<void>(Readpixel(0, 0)); }},
  };
  for (const auto& c : cases) {
    TestMachine machine(Board(AdapterKind::vga));
    VideoType = VGA;
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status & 0xFF, 255);
    }
    EXPECT_EQ(machine.Output(), std::string("velmo: ") + c.message + "\n");
  }
}

}  // namespace
