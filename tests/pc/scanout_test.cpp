// The picture derived from display memory and registers.
#include <array>

#include "machine_fixture.h"
#include "pc/vga/video_adapter.h"
#include "support/pixel_index.h"

namespace pc::test {
namespace {

using Rgb = std::array<uint8_t, 3>;

// The picture holds three bytes a pixel, so the index points at red and the next two bytes are
// green and blue.
Rgb PixelOf(const ScanOut& screen, int x, int y) {
  const std::optional<size_t> at = testing_support::PixelIndex(screen.width, screen.height, screen.rgb.size(), x, y, 3);
  if (!at) return {};  // the test has failed already
  return {screen.rgb[*at], screen.rgb[*at + 1], screen.rgb[*at + 2]};
}

// Widens six-bit DAC components to eight bits with truncating division, so 63 gives 255, 2Ah gives
// 170, 15h gives 85 and 32 gives 129. The comparisons are exact, so the rounding here has to agree
// with the one in Scanout.
Rgb Widened(uint8_t r, uint8_t g, uint8_t b) {
  return {static_cast<uint8_t>(r * 255 / 63), static_cast<uint8_t>(g * 255 / 63), static_cast<uint8_t>(b * 255 / 63)};
}

// Takes six-bit components, 0 to 63. The order is fixed: the index write starts a new triplet and
// the entry changes when its blue arrives.
void SetDac(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  Outportb(0x3C8, index);
  Outportb(0x3C9, r);
  Outportb(0x3C9, g);
  Outportb(0x3C9, b);
}

// The register sequence of the 360 x 480 mode, as the driver sends it.
void SetUnchained360x480() {
  Registers registers;
  registers.ax = 0x0013;
  Int10(registers);
  // Clearing the chain-4 bit makes a CPU address reach the same offset in all enabled planes, and
  // map mask 0Fh enables the four of them.
  Outport(0x3C4, 0x0604);
  Outport(0x3C4, 0x0F02);
  // 43200 is 480 rows of 90 bytes. With four planes enabled, one pass of word writes clears all
  // 360 x 480 pixels.
  for (uint16_t offset = 0; offset < 43200; offset += 2) Poke(0xA000, offset, 0);
  // The sequencer is held in synchronous reset while the Miscellaneous Output register changes the
  // clock, and SR00 = 03h lets it run again.
  Outport(0x3C4, 0x0100);
  Outportb(0x3C2, 0xE7);
  Outport(0x3C4, 0x0300);
  // Mode 13h leaves CR11 bit 7 set, which would drop the writes to CR00-CR07 below, so the bit is
  // cleared first.
  Outportb(0x3D4, 0x11);
  Outportb(0x3D5, static_cast<uint8_t>(Inportb(0x3D5) & 0x7F));
  // CR01 = 59h gives 90 character clocks of 4 pixels, 360 in all. CR12 = DFh with CR07 bit 1 gives
  // a last line of 1DFh = 479, and CR13 = 2Dh a row of 45 * 2 = 90 bytes. CR11 = ACh sets the
  // protection again, so it has to follow CR00-CR07.
  constexpr std::array<std::array<uint8_t, 2>, 17> crtc{{{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E},
                                                         {0x04, 0x5E}, {0x05, 0x8A}, {0x06, 0x0D}, {0x07, 0x3E},
                                                         {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
                                                         {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06},
                                                         {0x17, 0xE3}}};
  for (const auto& [index, value] : crtc) Outport(0x3D4, static_cast<uint16_t>(value << 8 | index));
}

TEST_F(MachineTest, UnchainedSequenceGives360x480FromThePlanes) {
  SetUnchained360x480();
  // Pixel (359, 479) as Writeunchainedpixel puts it: plane 3, offset 479 * 90 + 89.
  Outport(0x3C4, static_cast<uint16_t>((1 << 3) << 8 | 0x02));
  Pokeb(0xA000, 43199, 0x77);
  SetDac(0x77, 63, 0, 32);
  const ScanOut screen = machine_.Scanout();
  EXPECT_FALSE(screen.text);
  ASSERT_EQ(screen.width, 360);
  ASSERT_EQ(screen.height, 480);
  EXPECT_EQ(machine_.Video().PlaneByte(3, 43199), 0x77);
  EXPECT_EQ(PixelOf(screen, 359, 479), Widened(63, 0, 32));
  // Pixel 358 has the same offset in plane 2, which the map mask kept from the write. The pixel
  // one line up checks the row length.
  EXPECT_EQ(PixelOf(screen, 358, 479), Widened(0, 0, 0));
  EXPECT_EQ(PixelOf(screen, 359, 478), Widened(0, 0, 0));
}

TEST_F(MachineTest, SplitScreenRestartsTheAddressAtTheLineCompare) {
  SetUnchained360x480();
  Outport(0x3C4, 0x0F02);
  Pokeb(0xA000, 0, 0x01);        // row 0 of the memory
  Pokeb(0xA000, 100 * 90, 0x02);  // row 100
  SetDac(0x01, 63, 63, 63);
  Outport(0x3D4, 0x6318);        // line compare 99 (+ CR07 bit 4 and CR09 bit 6 still set = 3FFh)
  // CR00-CR07 are protected again by now, but 2Eh differs from the 3Eh set before only in bit 4,
  // which stays writable.
  Outport(0x3D4, 0x2E07);        // overflow bit 8 of line compare clear
  Outport(0x3D4, 0x0009);        // and bit 9
  const ScanOut screen = machine_.Scanout();
  EXPECT_EQ(PixelOf(screen, 0, 0), Widened(63, 63, 63));
  EXPECT_EQ(PixelOf(screen, 0, 100), Widened(63, 63, 63)) << "line 100 shows memory row 0 again";
}

TEST_F(MachineTest, Mode13ShowsChainedBytesThroughTheDac) {
  SetMode(0x13);
  // Pixel (x, y) is byte y * 320 + x, so this is offset 63999, the last one shown, and the next
  // write goes to offset 1606.
  Pokeb(0xA000, static_cast<uint16_t>(199 * 320 + 319), 0xC8);
  Pokeb(0xA000, static_cast<uint16_t>(5 * 320 + 6), 0x0C);
  SetDac(0xC8, 10, 20, 30);
  const ScanOut screen = machine_.Scanout();
  ASSERT_EQ(screen.width, 320);
  ASSERT_EQ(screen.height, 200);
  EXPECT_EQ(PixelOf(screen, 319, 199), Widened(10, 20, 30));
  EXPECT_EQ(PixelOf(screen, 6, 5), Widened(0x3F, 0x15, 0x15)) << "default colour 12";
  Outportb(0x3C6, 0x0F);  // PEL mask: C8h shows as 08h
  EXPECT_EQ(PixelOf(machine_.Scanout(), 319, 199), Widened(0x15, 0x15, 0x15));
}

TEST_F(MachineTest, PlanarPixelsGoThroughAttributePaletteAndDac) {
  SetMode(0x12);
  // Pixel (9, 479) colour 5: offset 479 * 80 + 1, bit 6.
  Outport(0x3CE, 0x0205);
  // Write mode 2 spreads data bits 0-3 over the planes, so 05h sets planes 0 and 2. The bit mask
  // limits the change to one pixel, and the read before the write loads the latches that supply
  // the other seven.
  Outport(0x3CE, 0x4008);
  Peekb(0xA000, 479 * 80 + 1);
  Pokeb(0xA000, 479 * 80 + 1, 0x05);
  Outport(0x3CE, 0x0005);
  Outport(0x3CE, 0xFF08);
  ScanOut screen = machine_.Scanout();
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  EXPECT_EQ(PixelOf(screen, 9, 479), Widened(0x2A, 0x00, 0x2A)) << "EGA colour 5";
  // Sixteen palette registers followed by the overscan colour. Colour 5 now goes through attribute
  // register 5 to DAC entry 3Ah, which is why that entry is set next.
  const uint8_t registers[17] = {0, 1, 2, 3, 4, 0x3A, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  Registers call;
  call.ax = 0x1002;
  call.esdx = registers;
  Int10(call);
  SetDac(0x3A, 1, 2, 3);
  screen = machine_.Scanout();
  EXPECT_EQ(PixelOf(screen, 9, 479), Widened(1, 2, 3));
  EXPECT_EQ(PixelOf(screen, 8, 479), Widened(0, 0, 0));
}

TEST_F(MachineTest, DacBlockCallLoadsConsecutiveEntries) {
  SetMode(0x13);
  const uint8_t table[6] = {1, 2, 3, 63, 62, 61};
  Registers call;
  call.ax = 0x1012;
  call.bx = 0xFF;  // the second entry wraps to register 0
  call.cx = 2;
  call.esdx = table;
  Int10(call);
  // Entry gives the six-bit components as they were loaded, not widened as in the picture.
  EXPECT_EQ(machine_.Video().Palette().Entry(0xFF), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(machine_.Video().Palette().Entry(0x00), (std::array<uint8_t, 3>{63, 62, 61}));
}

TEST_F(MachineTest, ModeTenShows640x350) {
  SetMode(0x10);
  const ScanOut screen = machine_.Scanout();
  EXPECT_EQ(screen.width, 640);
  EXPECT_EQ(screen.height, 350);
}

TEST_F(MachineTest, OpenPaletteBlanksThePicture) {
  SetMode(0x13);
  Pokeb(0xA000, 0, 0x0F);
  // The status read puts the attribute flip-flop back to "index". Without it the next byte to 3C0h
  // could be taken as data.
  Inportb(0x3DA);
  Outportb(0x3C0, 0x00);  // palette address source bit clear
  EXPECT_EQ(PixelOf(machine_.Scanout(), 0, 0), Widened(0, 0, 0));
  Inportb(0x3DA);
  Outportb(0x3C0, 0x20);
  EXPECT_EQ(PixelOf(machine_.Scanout(), 0, 0), Widened(63, 63, 63));
}

TEST_F(MachineTest, TextCellsCursorAndColours) {
  SetMode(0x03);
  Poke(0xB800, 2 * (80 * 24 + 79), 0x1E58);  // 'X', yellow on blue, bottom right
  // The cursor location counts cells, not bytes: row 2, column 3 is 163 = 00A3h, high byte in CR0E
  // and low byte in CR0F.
  Outport(0x3D4, static_cast<uint16_t>(((80 * 2 + 3) >> 8) << 8 | 0x0E));
  Outport(0x3D4, static_cast<uint16_t>(((80 * 2 + 3) & 0xFF) << 8 | 0x0F));
  ScanOut screen = machine_.Scanout();
  ASSERT_TRUE(screen.text);
  EXPECT_EQ(screen.characters[80 * 24 + 79], 'X');
  EXPECT_EQ(screen.attributes[80 * 24 + 79], 0x1E);
  EXPECT_TRUE(screen.cursorVisible);
  EXPECT_EQ(screen.cursorColumn, 3);
  EXPECT_EQ(screen.cursorRow, 2);
  // The cell's background is blue and its glyph yellow (EGA colours 1 and 3Eh).
  EXPECT_EQ(PixelOf(screen, 79 * 9, 24 * 16), Widened(0x00, 0x00, 0x2A));
  EXPECT_EQ(PixelOf(screen, 79 * 9 + 3, 24 * 16 + 8), Widened(0x3F, 0x3F, 0x15));
  Outport(0x3D4, 0x200A);  // cursor off
  screen = machine_.Scanout();
  EXPECT_FALSE(screen.cursorVisible);
}

TEST_F(MachineTest, CursorShapeCallScalesCgaLinesToTheCell) {
  SetMode(0x03);
  Registers call;
  call.ax = 0x0100;
  call.cx = 0x0607;
  Int10(call);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0A), 0x0D);
  EXPECT_EQ(ReadIndexed(0x3D4, 0x0B), 0x0E);
  // Bit 5 of CH hides the cursor, whatever the line numbers are.
  call.cx = 0x2000;
  Int10(call);
  EXPECT_FALSE(machine_.Scanout().cursorVisible);
}

TEST_F(MachineTest, ScanoutHasNoSideEffects) {
  SetMode(0x13);
  Outportb(0x3C7, 0x10);
  Inportb(0x3C9);  // DAC read position: entry 10h, green next
  Inportb(0x3DA);
  Outportb(0x3C0, 0x30);  // flip-flop now at "data"
  const uint32_t latches = machine_.Video().Latches();
  machine_.Scanout();
  EXPECT_EQ(machine_.Video().Latches(), latches);
  // This has to come before any read of 3DAh, which would reset the flip-flop being checked.
  EXPECT_TRUE(machine_.Video().AttributeFlipFlopData());
  EXPECT_EQ(Inportb(0x3C9), machine_.Video().Palette().Entry(0x10)[1]);
}

}  // namespace
}  // namespace pc::test
