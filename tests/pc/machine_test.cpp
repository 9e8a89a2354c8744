/*
 * Exercises the emulated PC as a program and its host see it: memory, the interrupt flag, video
 * ROM, text memory, scan-outs and the check of its configuration. Fixture tests drive one fresh
 * VGA machine through the free pc:: calls, which act on the current machine, and then look at the
 * result through machine_. The scan-out comparison and the configuration test build machines of
 * their own, so the comparison has to make each machine current before any bus call and clear that
 * pointer before the machine goes out of scope.
 */
#include "pc/machine.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "machine_fixture.h"
#include "pc/port_bus.h"
#include "pc/vga/video_adapter.h"

namespace pc::test {
namespace {

TEST_F(MachineTest, StartsInTextModeWithBlankScreen) {
  const ScanOut screen = machine_.Scanout();
  ASSERT_TRUE(screen.text);
  EXPECT_EQ(screen.columns, 80);
  EXPECT_EQ(screen.rows, 25);
  // Text cells are 9 by 16 dots here: 80 * 9 = 720 and 25 * 16 = 400.
  EXPECT_EQ(screen.width, 720);
  EXPECT_EQ(screen.height, 400);
  for (std::size_t i = 0; i < screen.characters.size(); ++i) {
    ASSERT_EQ(screen.characters[i], 0x20) << i;
    ASSERT_EQ(screen.attributes[i], 0x07) << i;
  }
}

TEST_F(MachineTest, CurrentIsTheMachineMadeCurrent) {
  EXPECT_EQ(&Current(), &machine_);
  // With no machine current the call must throw rather than hand out a stale reference. The
  // fixture's destructor clears the pointer a second time.
  MakeCurrent(nullptr);
  EXPECT_THROW(Current(), std::logic_error);
}

TEST_F(MachineTest, InterruptFlagFollowsDisableAndEnable) {
  EXPECT_TRUE(machine_.Processor().InterruptsEnabled());
  Disable();
  EXPECT_FALSE(machine_.Processor().InterruptsEnabled());
  Enable();
  EXPECT_TRUE(machine_.Processor().InterruptsEnabled());
}

TEST_F(MachineTest, ConventionalMemoryHoldsBytesAndWordsLittleEndian) {
  // Segments count in 16-byte steps, so 1000h:0010h and 1001h:0000h both give linear 10010h, where
  // the low byte EFh lies.
  Poke(0x1000, 0x0010, 0xBEEF);
  EXPECT_EQ(Peekb(0x1000, 0x0010), 0xEF);
  EXPECT_EQ(Peekb(0x1001, 0x0000), 0xEF);  // same linear address
  EXPECT_EQ(Peek(0x1000, 0x0010), 0xBEEF);
  const uint8_t block[3] = {1, 2, 3};
  // The three bytes go to offsets FFFEh, FFFFh and 0000h. A carry into the linear address would
  // have put the 3 at 30000h instead.
  Pokeblock(0x2000, 0xFFFE, block, 3);  // wraps inside the segment
  EXPECT_EQ(Peekb(0x2000, 0xFFFF), 2);
  EXPECT_EQ(Peekb(0x2000, 0x0000), 3);
}

TEST_F(MachineTest, VideoRomIsReadOnlyAndHasNoAtiSignature) {
  EXPECT_EQ(Peek(0xC000, 0x0000), 0xAA55);
  EXPECT_NE(Peek(0xC000, 0x0040), 0x3133);
  Pokeb(0xC000, 0x0040, 0x31);
  EXPECT_NE(Peekb(0xC000, 0x0040), 0x31);
}

TEST_F(MachineTest, TextMemoryAtB800IsInterleavedCharacterAndAttribute) {
  // Cell 80 * 3 + 5 = 245 starts at byte 490. The low byte 41h lands on the even address as the
  // character and the high byte 1Fh on the odd one as the attribute.
  Poke(0xB800, 2 * (80 * 3 + 5), 0x1F41);  // 'A', white on blue at row 3, column 5
  const ScanOut screen = machine_.Scanout();
  EXPECT_EQ(screen.characters[80 * 3 + 5], 0x41);
  EXPECT_EQ(screen.attributes[80 * 3 + 5], 0x1F);
  EXPECT_EQ(Peek(0xB800, 2 * (80 * 3 + 5)), 0x1F41);
}

// A scan-out's picture indexed is its picture drawn, each pixel's colour looked up in the
// palette; omitted, neither is there. The rest is the same either way: in text mode (a
// cell and the cursor), in planar, chained and packed graphics, and while the palette is
// open (a black screen).
TEST(MachineScanoutTest, ThePictureDrawnIndexedOrOmittedShowsTheSame) {
  // One adapter and video mode to compare; ax goes to Int10 as it stands, and openPalette blanks
  // the screen afterwards.
  struct Case {
    const char* what;
    AdapterKind adapter;
    uint16_t ax;
    bool openPalette = false;
  };
  for (const Case& c : {Case{"text", AdapterKind::vga, 0x0003}, Case{"blanked text", AdapterKind::vga, 0x0003, true},
                        Case{"planar", AdapterKind::ega, 0x0010}, Case{"chained", AdapterKind::vga, 0x0013},
                        Case{"packed", AdapterKind::tseng4, 0x002E}}) {
    SCOPED_TRACE(c.what);
    MachineConfig config;
    config.adapter = c.adapter;
    Machine machine(config);
    MakeCurrent(&machine);
    Registers registers;
    registers.ax = c.ax;
    Int10(registers);
    Poke(0xB800, 2 * (80 * 3 + 5), 0x1F41);
    Outportb(0x3D4, 0x0F);
    // Cell 245 fits the cursor address's low byte, so this write aims the cursor at the cell poked
    // above.
    Outportb(0x3D5, 80 * 3 + 5);
    // Neighbouring pokes differ by 7 * 13 = 91 modulo 256, which gives the graphics modes a varied
    // picture to compare.
    for (uint16_t offset = 0; offset < 4000; offset += 7) Pokeb(0xA000, offset, static_cast<uint8_t>(offset * 13));
    if (c.openPalette) {
      // The status read resets the attribute flip-flop, so the next write is taken as an index,
      // and its clear bit 5 opens the palette.
      Inportb(0x3DA);
      Outportb(0x3C0, 0x00);
    }
    // No bus access comes between the three scan-outs, so they describe the same machine state.
    const ScanOut drawn = machine.Scanout(), indexed = machine.Scanout(ScanOutPicture::indexed),
                  cells = machine.Scanout(ScanOutPicture::omitted);
    // Cleared before the assertions: a failing ASSERT leaves the test at once, which would destroy
    // the machine while it is still current.
    MakeCurrent(nullptr);
    ASSERT_EQ(drawn.rgb.size(), static_cast<size_t>(drawn.width * drawn.height * 3));
    EXPECT_TRUE(drawn.indices.empty());
    ASSERT_EQ(indexed.indices.size(), static_cast<size_t>(drawn.width * drawn.height));
    EXPECT_TRUE(indexed.rgb.empty());
    for (size_t pixel = 0; pixel < indexed.indices.size(); ++pixel) {
      // The range check has to stop the test before the index is used as a subscript in the next
      // assertion.
      ASSERT_LT(indexed.indices[pixel], indexed.palette.size()) << pixel;
      ASSERT_TRUE(std::equal(drawn.rgb.begin() + static_cast<std::ptrdiff_t>(pixel * 3),
                             drawn.rgb.begin() + static_cast<std::ptrdiff_t>(pixel * 3 + 3),
                             indexed.palette[indexed.indices[pixel]].begin()))
          << pixel;
    }
    EXPECT_TRUE(cells.rgb.empty() && cells.indices.empty() && cells.palette.empty());
    for (const ScanOut* screen : {&indexed, &cells}) {
      EXPECT_EQ(std::tie(screen->width, screen->height, screen->text, screen->columns, screen->rows, screen->characters,
                         screen->attributes, screen->cursorColumn, screen->cursorRow, screen->cursorVisible),
                std::tie(drawn.width, drawn.height, drawn.text, drawn.columns, drawn.rows, drawn.characters,
                         drawn.attributes, drawn.cursorColumn, drawn.cursorRow, drawn.cursorVisible));
    }
    if (drawn.text) {
      EXPECT_EQ(cells.characters[80 * 3 + 5], 0x41);
    }
  }
}

TEST(MachineConfigTest, RejectsVideoMemoryThatIsNoBoardSize) {
  MachineConfig config;
  config.adapter = AdapterKind::vga;
  config.videoMemoryKB = 300;
  EXPECT_THROW(Machine{config}, std::invalid_argument);
}

}  // namespace
}  // namespace pc::test
