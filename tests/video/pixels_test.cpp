/*
 * Drives the driver's row, pixel and palette routines on an emulated PC and checks the outcome
 * from several sides: read back through the driver, in the scan-out, in display memory and as the
 * recorded list of port and BIOS accesses. A test first enters a mode, which replaces the machine
 * and resets the program's globals, so nothing set or drawn before that call survives it. Action
 * code handed to the recorder is a plain function pointer, so it works on constants or statics,
 * not on a test's locals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/stream.h"
#include "pc/port_bus.h"
#include "pc/vga/video_adapter.h"
#include "support/pixel_index.h"
#include "support/test_machine.h"
#include "video/driver.h"
#include "video/modeset.h"
#include "video/pixels.h"
#include "video/readers.h"

namespace {

using pc::AdapterKind;
using pc::BusAccess;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

using Rgb = std::array<int, 3>;

// A coordinate outside the scan-out gives -1 in all three components. No stored byte can equal
// that, so a comparison with a real colour fails instead of reading past the end of the buffer.
Rgb Pixel(const pc::ScanOut& scanout, int x, int y) {
  const std::optional<size_t> at =
      testing_support::PixelIndex(scanout.width, scanout.height, scanout.rgb.size(), x, y, 3);
  if (!at) return {-1, -1, -1};
  return {scanout.rgb[*at], scanout.rgb[*at + 1], scanout.rgb[*at + 2]};
}

// The final true is the interrupt state, which takes part in the comparison: an expected access
// matches only when it was made with interrupts enabled.
BusAccess Out8(uint16_t port, uint8_t value) { return {BusAccess::Kind::write, port, value, 8, true}; }
// A word written to an index port sets index and data together, low byte first: 0x0202 to 3C4h
// puts 02h into sequencer register 2.
BusAccess Out16(uint16_t port, uint16_t value) { return {BusAccess::Kind::write, port, value, 16, true}; }

struct Mode {
  const char* name;
  AdapterKind adapter;
  int16_t type;
};

// Each driver mode is paired with an adapter that can show it. The tests that loop over this table
// choose between palette registers and DAC by the colour count they find after entering, not by
// the row.
const Mode modes[] = {
    {"ega", AdapterKind::ega, EGA},         {"vga16", AdapterKind::vga, VGA16},
    {"vga256", AdapterKind::vga, VGA256},   {"vga256x", AdapterKind::vga, VGA256X},
    {"svga", AdapterKind::tseng4, SVGA},
};

class PixelsTest : public ::testing::Test {
 protected:
  // False (with the failure recorded) when the mode could not be entered.
  bool Enter(AdapterKind adapter, int16_t type) {
    // The old machine has to go first. A plain assignment would build the new one and then run the
    // old one's teardown, undoing state the two share, such as the current machine.
    machine_.reset();
    TestMachineOptions options;
    options.adapter = adapter;
    machine_ = std::make_unique<TestMachine>(options);
    // These globals are set after the machine is built, because building it resets the program's
    // globals, and before Initializegraphics, which works from VideoType.
    Initcolortables();
    VideoType = type;
    gifPicture.pictureColors = 256;
    try {
      // If the driver ends the program here, the installed exit handler throws instead. The
      // captured output then becomes the failure text, and the caller decides whether to go on
      // with another mode.
      Initializegraphics();
    } catch (const testing_support::ProgramExit&) {
      ADD_FAILURE() << machine_->Output();
      return false;
    }
    return true;
  }
  pc::Machine& Machine() { return machine_->Machine(); }
  std::vector<BusAccess> Recorded(void (*action)()) {
    pc::PortBus& bus = Machine().Bus();
    // Mode setting has already used the bus, so earlier entries are dropped; the result holds just
    // what action did.
    bus.ClearRecorded();
    bus.StartRecording();
    action();
    bus.StopRecording();
    return bus.Recorded();
  }

  std::unique_ptr<TestMachine> machine_;
};

// A DAC table whose every register has its own colour.
std::vector<uint8_t> Distinctdac() {
  std::vector<uint8_t> table;
  for (int i = 0; i < 256; ++i) {
    // Red repeats after 64 entries, and green tells those repeats apart: entry 1 is (1, 0, 62) and
    // entry 65 is (1, 16, 62). A wrong index therefore shows as a wrong colour.
    table.insert(table.end(), {uint8_t(i & 63), uint8_t((i >> 2) & 63), uint8_t(63 - (i & 63))});
  }
  return table;
}

TEST_F(PixelsTest, RowsRoundTripAndReachTheScanOutInEveryMode) {
  const std::vector<uint8_t> dac = Distinctdac();
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    // A mode that can't be entered is already recorded as a failure, so the remaining modes still
    // get their turn.
    if (!Enter(mode.adapter, mode.type)) continue;
    const int colours = screenColors;
    if (colours == 16) {
      Setpaletteregisters(fixedRegisters16.data());
    } else {
      Setdacblock(dac.data(), 0, 256);
    }
    const int width = screenWidth, height = screenHeight;
    // On a 640-byte row, row 102 starts at 102 * 640 = 65280, so column 256 is byte 65536, the
    // first of the next 64 KB bank. Columns 255 and 256 in the list below sit on either side of
    // that change.
    for (int row : {0, 1, 102, height - 1}) {
      uint8_t written[640] = {}, read[640] = {};
      // Since 7 shares no factor with 16 or 256, neighbours differ and the pattern runs through
      // all the colours. Adding the row shifts it: with 16 colours row 1 begins 1, 8, 15, 6. The
      // arrays hold 640 entries, so a wider mode would need larger ones.
      for (int x = 0; x < width; ++x) written[x] = static_cast<uint8_t>((x * 7 + row) % colours);
      Writescanline(0, static_cast<int16_t>(width - 1), static_cast<int16_t>(row), written);
      Readscanline(0, static_cast<int16_t>(width - 1), static_cast<int16_t>(row), read);
      for (int x = 0; x < width; ++x) ASSERT_EQ(read[x], written[x]) << x << "," << row;
      EXPECT_EQ(Readpixel(static_cast<int16_t>(width - 1), static_cast<int16_t>(row)), written[width - 1]);

      const pc::ScanOut scanout = Machine().Scanout();
      ASSERT_EQ(scanout.width, width);
      for (int x : {0, 1, 7, 8, 255, 256, width - 1}) {
        const int index = written[x];
        // The DAC holds six bits a component and the scan-out eight. Multiplying before dividing
        // matters: 63 * 255 / 63 is 255, while 255 / 63 taken first would give 4 and a full
        // component of 252.
        const Rgb expected = colours == 16
                                 ? Rgb{fixedColors16[index][0], fixedColors16[index][1], fixedColors16[index][2]}
                                 : Rgb{dac[3 * index] * 255 / 63, dac[3 * index + 1] * 255 / 63,
                                       dac[3 * index + 2] * 255 / 63};
        EXPECT_EQ(Pixel(scanout, x, row), expected) << x << "," << row;
      }
    }
  }
}

TEST_F(PixelsTest, TransfersTakeBothEndsAndStayOnTheScreen) {
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    if (!Enter(mode.adapter, mode.type)) continue;
    const int16_t last = static_cast<int16_t>(screenWidth - 1);
    uint8_t buffer[640];
    // Colour 5 exists in the 16-colour modes too. The screen reads 0 on entry, so a 5 marks a
    // pixel that was written and a 0 one that was left alone.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t{5});
    Writescanline(3, 2, 0, buffer);  // last < first: nothing
    EXPECT_EQ(Readpixel(2, 0), 0);
    EXPECT_EQ(Readpixel(3, 0), 0);
    Writescanline(4, 4, 0, buffer);  // one pixel
    EXPECT_EQ(Readpixel(3, 0), 0);
    EXPECT_EQ(Readpixel(4, 0), 5);
    EXPECT_EQ(Readpixel(5, 0), 0);

    // Off-screen parts are dropped; off-screen reads give 0 and touch nothing else.
    Writescanline(-5, 700, 1, buffer);
    // Rows -1 and screenHeight lie just outside the screen; both writes must vanish whole instead
    // of landing on a neighbouring row.
    Writescanline(0, last, -1, buffer);
    Writescanline(0, last, screenHeight, buffer);
    EXPECT_EQ(Readpixel(0, 1), 5);
    EXPECT_EQ(Readpixel(last, 1), 5);
    EXPECT_EQ(Readpixel(-1, 1), 0);
    EXPECT_EQ(Readpixel(static_cast<int16_t>(last + 1), 1), 0);
    EXPECT_EQ(Readpixel(0, screenHeight), 0);
    EXPECT_EQ(Readpixel(0, -1), 0);
    // Row 2 is where the excess of the write up to column 700 would land if it ran on in linear
    // memory, and the bottom row is the nearest one to the refused row screenHeight.
    EXPECT_EQ(Readpixel(0, 2), 0);
    EXPECT_EQ(Readpixel(0, static_cast<int16_t>(screenHeight - 1)), 0);
    // Buffers are indexed by screen column, not from the first column transferred. Columns 0 to 3
    // therefore clear entries 0 to 3, columns -3 to -1 have no entry to touch, and entry 4 keeps
    // its 5.
    Readscanline(-3, 3, screenHeight, buffer);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], 5);
  }
}

TEST_F(PixelsTest, PlanarWriteChangesOnlyItsBitInEachPlane) {
  ASSERT_TRUE(Enter(AdapterKind::vga, VGA16));
  uint8_t row[640];
  // Columns 8 to 15 get colours 8 to 15, so each pixel sharing a display byte with column 10 has
  // its own known colour.
  for (int x = 0; x < 640; ++x) row[x] = static_cast<uint8_t>(x % 16);
  Writescanline(0, 639, 3, row);
  Writeplanarpixel(10, 3, 9);
  EXPECT_EQ(Readplanarpixel(10, 3), 9);
  // The seven neighbours live in the same byte of each plane. Without the bit mask, the write to
  // column 10 would recolour them all.
  for (int x = 8; x < 16; ++x) {
    if (x == 10) continue;
    EXPECT_EQ(Readplanarpixel(static_cast<int16_t>(x), 3), x % 16) << x;
  }
  // Colour 9: planes 3 and 0 set at bit 7 - (10 mod 8), planes 2 and 1 clear.
  const pc::VideoAdapter& video = Machine().Video();
  // Eight pixels share a byte, so a row takes 640 / 8 = 80 bytes and column 10 falls in byte 1 of
  // row 3, which is offset 241.
  const uint32_t offset = 3 * 80 + 1;
  EXPECT_NE(video.PlaneByte(0, offset) & 0x20, 0);
  EXPECT_EQ(video.PlaneByte(1, offset) & 0x20, 0);
  EXPECT_EQ(video.PlaneByte(2, offset) & 0x20, 0);
  EXPECT_NE(video.PlaneByte(3, offset) & 0x20, 0);
  // Pixel 11 of the same byte has colour 11: planes 0, 1 and 3.
  EXPECT_EQ(video.PlaneByte(1, offset) & 0x10, 0x10);
  EXPECT_EQ(video.PlaneByte(2, offset) & 0x10, 0);
}

TEST_F(PixelsTest, PlanarAndUnchainedRoutinesProgramTheirRegisters) {
  ASSERT_TRUE(Enter(AdapterKind::vga, VGA16));
  // Graphics register 5 goes to write mode 2, where the written byte is a colour spread over the
  // planes, and register 8 masks all but bit 5 (20h) for column 10. Both are put back afterwards,
  // since other code relies on mode 0 and a full mask.
  EXPECT_EQ(Recorded([] { Writeplanarpixel(10, 3, 9); }),
            (std::vector<BusAccess>{Out8(0x3CE, 0x05), Out8(0x3CF, 0x02), Out8(0x3CE, 0x08), Out8(0x3CF, 0x20),
                                    Out8(0x3CE, 0x05), Out8(0x3CF, 0x00), Out8(0x3CE, 0x08), Out8(0x3CF, 0xFF)}));
  // The index is written once and the planes are selected from 3 down to 0. Ending on plane 0
  // leaves Read Map Select at its resting value without another write.
  EXPECT_EQ(Recorded([] { static_cast<void>(Readplanarpixel(639, 479)); }),
            (std::vector<BusAccess>{Out8(0x3CE, 0x04), Out8(0x3CF, 3), Out8(0x3CF, 2), Out8(0x3CF, 1),
                                    Out8(0x3CF, 0)}));
  // After each pixel: write mode 0, full bit mask, Read Map Select on plane 0.
  EXPECT_EQ(Machine().Video().Graphics()[0x05] & 0x03, 0);
  EXPECT_EQ(Machine().Video().Graphics()[0x08], 0xFF);
  EXPECT_EQ(Machine().Video().Graphics()[0x04], 0);

  ASSERT_TRUE(Enter(AdapterKind::vga, VGA256X));
  // Column 5 is in plane 5 mod 4 = 1, so Map Mask (register 2) gets 1 << 1 = 2.
  EXPECT_EQ(Recorded([] { Writeunchainedpixel(5, 2, 77); }), (std::vector<BusAccess>{Out16(0x3C4, 0x0202)}));
  // Read Map Select (register 4) takes a plane number, not a mask: column 7 is in plane 3.
  EXPECT_EQ(Recorded([] { static_cast<void>(Readunchainedpixel(7, 0)); }),
            (std::vector<BusAccess>{Out16(0x3CE, 0x0304)}));
  // Coordinates one step outside 360 x 480 must be refused before a register is touched, so the
  // recording stays empty.
  EXPECT_EQ(Recorded([] {
              Writeunchainedpixel(360, 0, 1);
              Writeunchainedpixel(0, 480, 1);
              Writeunchainedpixel(-1, 0, 1);
            }),
            std::vector<BusAccess>{});
  // (359, 479) is byte 479 x 90 + 89 of plane 3.
  Writeunchainedpixel(359, 479, 77);
  EXPECT_EQ(Machine().Video().PlaneByte(3, 43199), 77);
  EXPECT_EQ(Readunchainedpixel(359, 479), 77);
  // This pixel was written by the first recorded call above and must have survived the refused
  // writes and the one in the far corner.
  EXPECT_EQ(Readunchainedpixel(5, 2), 77);
}

// The row writers go a display byte (or a bank) at a time where they can: their accesses
// and what they leave in display memory must be those of the single-pixel routine for each
// pixel of the row in turn, whatever the row's ends.
TEST_F(PixelsTest, RowWritersMakeThePixelRoutinesAccessesPixelByPixel) {
  struct Layout {
    const char* name;
    AdapterKind adapter;
    int16_t type;
    void (*pixel)(int16_t x, int16_t row, uint8_t colour);
    int16_t row;
  };
  // Row 102 of the banked mode crosses from bank 0 into bank 1.
  const Layout layouts[] = {{"planar", AdapterKind::vga, VGA16, Writeplanarpixel, 5},
                            {"unchained", AdapterKind::vga, VGA256X, Writeunchainedpixel, 5},
                            {"banked", AdapterKind::tseng4, SVGA, Writebankedpixel, 102}};
  // The spans cover a whole row, partial bytes at both ends around a full one (3..7, 8..15,
  // 16..17), two pixels inside a byte, exactly one byte, a single pixel, and a span past the right
  // edge. In the banked mode the last one also crosses the bank change at column 256.
  const int16_t spans[][2] = {{0, 639}, {3, 17}, {5, 6}, {8, 15}, {9, 9}, {250, 700}};
  // Static because the recorded lambdas must convert to plain function pointers and so can't
  // capture.
  static uint8_t buffer[640];
  static int16_t first, last, row;
  static void (*pixel)(int16_t, int16_t, uint8_t);
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    for (int x = 0; x < 640; ++x) buffer[x] = static_cast<uint8_t>((x * 5 + 3) % (layout.type == VGA16 ? 16 : 256));
    for (const auto& span : spans) {
      first = span[0], last = span[1], row = layout.row, pixel = layout.pixel;
      SCOPED_TRACE(testing::Message() << first << ".." << last);
      std::vector<BusAccess> accesses[2];
      std::vector<uint8_t> memory[2];
      for (int byPixel = 0; byPixel < 2; ++byPixel) {
        // Both passes start on a fresh machine, with the same memory and register state. On a
        // shared one, the second pass would find the first one's pixels and could hide a missing
        // write.
        ASSERT_TRUE(Enter(layout.adapter, layout.type));
        accesses[byPixel] = byPixel ? Recorded([] {
          // The loop stops at 639 to stay inside buffer. In the 360-wide mode the pixel routine
          // itself refuses columns 360 and up without an access.
          for (int16_t x = first; x <= std::min<int16_t>(last, 639); ++x) pixel(x, row, buffer[x]);
        })
                                    : Recorded([] { Writescanline(first, last, row, buffer); });
        const pc::VideoAdapter& video = Machine().Video();
        // All of display memory is compared, not just the row, so a stray write elsewhere shows
        // too.
        for (uint32_t address = 0; address < video.MemoryBytes(); ++address) memory[byPixel].push_back(video.LinearByte(address));
      }
      EXPECT_EQ(accesses[0], accesses[1]);
      EXPECT_TRUE(memory[0] == memory[1]);
    }
  }
}

TEST_F(PixelsTest, Setvga256xProgramsTheModeAndClearsEveryPixel) {
  ASSERT_TRUE(Enter(AdapterKind::vga, VGA256X));
  uint8_t row[360];
  std::fill(std::begin(row), std::end(row), uint8_t{200});
  // A nonzero colour in each pixel makes the later check for 0 prove that the mode set cleared
  // them.
  for (int16_t y = 0; y < 480; ++y) Writescanline(0, 359, y, row);

  const std::vector<BusAccess> accesses = Recorded([] { Setvga256x(); });
  // The order counts: the BIOS sets mode 13h first, and the sequencer is held in reset (0100h)
  // while the clock select at 3C2h changes, then released (0300h).
  std::vector<BusAccess> expected = {
      {BusAccess::Kind::int10, 0x0010, 0x0013, 0, true},
      Out16(0x3C4, 0x0604), Out16(0x3C4, 0x0F02), Out16(0x3C4, 0x0100), Out8(0x3C2, 0xE7),
      Out16(0x3C4, 0x0300), Out8(0x3D4, 0x11),
  };
  // The next two entries are a read and a write that depends on it; this guards the indexing
  // below.
  ASSERT_GE(accesses.size(), expected.size() + 2);
  const uint8_t retraceEnd = static_cast<uint8_t>(accesses[expected.size()].value);
  EXPECT_EQ(accesses[expected.size()].kind, BusAccess::Kind::read);
  EXPECT_EQ(accesses[expected.size()].port, 0x3D5);
  expected.push_back(accesses[expected.size()]);
  // Bit 7 of CRTC register 11h write-protects registers 0 to 7. It has to be cleared, with the
  // other bits kept as read, before the timing words below can take effect.
  expected.push_back(Out8(0x3D5, static_cast<uint8_t>(retraceEnd & 0x7F)));
  // The low byte of each word is the CRTC register and the high byte its value: 6B00h puts 6Bh
  // into register 0.
  for (int word : {0x6B00, 0x5901, 0x5A02, 0x8E03, 0x5E04, 0x8A05, 0x0D06, 0x3E07, 0x4009, 0xEA10,
                        0xAC11, 0xDF12, 0x2D13, 0x0014, 0xE715, 0x0616, 0xE317}) {
    expected.push_back(Out16(0x3D4, static_cast<uint16_t>(word)));
  }
  EXPECT_EQ(accesses, expected);
  EXPECT_EQ(modeWidth, 360);
  EXPECT_EQ(modeHeight, 480);

  const pc::ScanOut scanout = Machine().Scanout();
  ASSERT_EQ(scanout.width, 360);
  ASSERT_EQ(scanout.height, 480);
  // The corner's colour stands for the background, so the test needs no knowledge of what the BIOS
  // loads into DAC entry 0.
  const Rgb background = Pixel(scanout, 0, 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 360; ++x) {
      ASSERT_EQ(Readunchainedpixel(static_cast<int16_t>(x), static_cast<int16_t>(y)), 0) << x << "," << y;
      ASSERT_EQ(Pixel(scanout, x, y), background) << x << "," << y;
    }
  }
}

TEST_F(PixelsTest, PaletteLoadsGoThroughTheBios) {
  ASSERT_TRUE(Enter(AdapterKind::vga, VGA256));
  const uint8_t table[6] = {1, 2, 3, 63, 62, 61};
  // Two entries must travel in one BIOS call (AX = 1012h) with no access to the DAC ports. The
  // data is repeated as a static inside the lambda because it can't capture table.
  EXPECT_EQ(Recorded([] {
              static const uint8_t entries[6] = {1, 2, 3, 63, 62, 61};
              Setdacblock(entries, 7, 2);
            }),
            (std::vector<BusAccess>{{BusAccess::Kind::int10, 0x0010, 0x1012, 0, true}}));
  const auto& dac = Machine().Video().Palette();
  EXPECT_EQ(dac.Entry(7), (std::array<uint8_t, 3>{table[0], table[1], table[2]}));
  EXPECT_EQ(dac.Entry(8), (std::array<uint8_t, 3>{table[3], table[4], table[5]}));
  uint8_t pixels[2] = {7, 8};
  Writescanline(0, 1, 0, pixels);
  const pc::ScanOut scanout = Machine().Scanout();
  // Six-bit 1, 2, 3 scale by 255 / 63 to 4, 8, 12, and 62 and 61 truncate to 250 and 246.
  EXPECT_EQ(Pixel(scanout, 0, 0), (Rgb{4, 8, 12}));
  EXPECT_EQ(Pixel(scanout, 1, 0), (Rgb{255, 250, 246}));

  ASSERT_TRUE(Enter(AdapterKind::ega, EGA));
  EXPECT_EQ(Recorded([] { Setpaletteregisters(fixedRegisters16.data()); }),
            (std::vector<BusAccess>{{BusAccess::Kind::int10, 0x0010, 0x1002, 0, true}}));
}

}  // namespace
