/*
 * Checks which palette Initpalette chooses, a fixed one or the picture's own colours, and what the
 * chosen one puts on the screen. A test enters a mode, which builds a new machine, then changes
 * viewSettings and loads a colour table; the outcome is read from globals such as fixedPalette and
 * colorRemap, or from the scanned-out picture after Writescanline. Settings have to be in place
 * before the load, because both the adjustment and the choice of palette depend on them.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "colour/adjust.h"
#include "colour/palette.h"
#include "colour/render.h"
#include "colour/colour_machine.h"
#include "pc/vga/video_adapter.h"

namespace {

using colour_testing::ColourMachineTest;
using colour_testing::Fixed16;
using colour_testing::Pixel;
using colour_testing::Rgb;
using colour_testing::Shown;
using colour_testing::Table;
using pc::AdapterKind;

class PaletteTest : public ColourMachineTest {
 protected:
  // Adjustcolors has to come first: for picture colours in a 256-colour mode Initpalette loads the
  // adjusted values, as the monochrome test shows. Both take the count in entries, hence the
  // division by 3 bytes.
  void Load(const std::vector<uint8_t>& table) {
    const auto count = static_cast<int16_t>(table.size() / 3);
    Adjustcolors(table.data(), count);
    Initpalette(table.data(), count);
  }
};

struct ChoiceCase {
  const char* name;
  int16_t type;
  // This is the colour count of the file, passed to Enter; the table actually loaded has two
  // entries in every case, so it never decides the outcome.
  int16_t pictureColors;
  void (*set)(ViewSettings&);
  int16_t fixed;
};

// Stands in for a setter where no effect is wanted, so the loop can call set without testing for
// null.
void Nothing(ViewSettings&) {}

// Position effects take the fixed palette in either kind of mode, and negative values count as
// switched on. Monochrome, brightness and contrast take it only in the 16-colour modes, whereas
// negative does not take it even there. A brightness of 100 counts as set although it is also the
// base value that changes no colour.
const ChoiceCase choiceCases[] = {
    {"16 colours, no effect", VGA16, 16, Nothing, 0},
    {"256 colours, no effect", VGA256, 256, Nothing, 0},
    {"EGA with a 256-entry global table", EGA, 256, Nothing, 1},
    {"16-colour mode, 17 colours", VGA16, 17, Nothing, 1},
    {"ordered dither", VGA256, 16, [](ViewSettings& s) { s.orderedDither = 1; }, 1},
    {"random dither", VGA256, 16, [](ViewSettings& s) { s.randomDither = -5; }, 1},
    {"halftone", VGA256, 16, [](ViewSettings& s) { s.halftone = 1; }, 1},
    {"pixelation", VGA256, 16, [](ViewSettings& s) { s.pixelation = -1; }, 1},
    {"posterize", VGA256, 16, [](ViewSettings& s) { s.posterize = 3; }, 1},
    {"monochrome in 16 colours", VGA16, 16, [](ViewSettings& s) { s.monochrome = 1; }, 1},
    {"monochrome in 256 colours", VGA256, 16, [](ViewSettings& s) { s.monochrome = 1; }, 0},
    {"brightness in 16 colours", EGA, 16, [](ViewSettings& s) { s.brightness = 100; }, 1},
    {"contrast in 16 colours", VGA16, 2, [](ViewSettings& s) { s.contrast = 90; }, 1},
    {"brightness in 256 colours", VGA256, 256, [](ViewSettings& s) { s.brightness = 120; }, 0},
    {"negative in 16 colours", VGA16, 16, [](ViewSettings& s) { s.negative = 1; }, 0},
};

TEST_F(PaletteTest, ChoosesTheFixedPaletteForPixelEffectsAndTooManyColours) {
  const std::vector<uint8_t> table = Table({{0, 0, 0}, {255, 255, 255}});
  for (const ChoiceCase& c : choiceCases) {
    SCOPED_TRACE(c.name);
    Enter(c.type == EGA ? AdapterKind::ega : AdapterKind::vga, c.type, c.pictureColors);
    viewSettings = ViewSettings{};
    c.set(viewSettings);
    Load(table);
    EXPECT_EQ(fixedPalette, c.fixed);
  }
}

// Each position effect alone takes the fixed palette even where the picture's colours fit.
TEST_F(PaletteTest, EveryPositionEffectChoosesTheFixedPalette) {
  const std::vector<uint8_t> table = Table({{0, 0, 0}, {255, 255, 255}});
  for (size_t effect = 0; effect < std::size(positionEffects); ++effect) {
    for (const int16_t type : {VGA16, VGA256}) {
      Enter(AdapterKind::vga, type, 2);
      viewSettings = ViewSettings{};
      // positionEffects holds pointers to members of ViewSettings, so an effect added to that list
      // is covered here without a new case.
      viewSettings.*positionEffects[effect] = 2;
      Load(table);
      EXPECT_EQ(fixedPalette, 1) << "effect " << effect << " in mode type " << type;
    }
  }
}

TEST_F(PaletteTest, FixedPalettesReachTheScreen) {
  Enter(AdapterKind::vga, VGA16);
  // Halftone serves only to force the fixed palette. Writescanline takes finished palette indices,
  // so no halftone pattern appears in the row.
  viewSettings.halftone = 1;
  Load(Table({{0, 0, 0}, {255, 255, 255}}));
  uint8_t indices[16];
  for (int i = 0; i < 16; ++i) indices[i] = static_cast<uint8_t>(i);
  Writescanline(0, 15, 0, indices);
  for (int i = 0; i < 16; ++i) {
    // Luminance is weighted in whole per cent and rounded down: entry 1, (170, 85, 85), gives
    // (5100 + 5015 + 935) / 100 = 110.
    EXPECT_EQ(hardwareLuminance[i], (30 * Fixed16(i)[0] + 59 * Fixed16(i)[1] + 11 * Fixed16(i)[2]) / 100);
  }
  pc::ScanOut scanout = Scanout();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(scanout, i, 0), Fixed16(i)) << i;

  Enter(AdapterKind::vga, VGA256);
  viewSettings.halftone = 1;
  Load(Table({{0, 0, 0}, {255, 255, 255}}));
  // From 46 on the entries form a cube of 6 red, 7 green and 5 blue levels, with blue running
  // fastest. Entry 46 + 35 x 3 + 5 x 2 + 4 = 165 therefore shows red 63 x 3 / 5 = 37, green 63 x 2
  // / 6 = 21 and blue 63 x 4 / 4 = 63. The last, 46 + 35 x 5 + 5 x 6 + 4 = 255, is white.
  const struct {
    uint8_t index;
    Rgb shown;
  } entries[] = {{1, Shown(0, 0, 42)}, {5, Shown(42, 0, 0)}, {17, Shown(5, 5, 5)},
                 {46 + 35 * 3 + 5 * 2 + 4, Shown(37, 21, 63)}, {255, Shown(63, 63, 63)}};
  uint8_t row[320] = {};
  for (int i = 0; i < 5; ++i) row[i] = entries[i].index;
  Writescanline(0, 4, 0, row);
  scanout = Scanout();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Pixel(scanout, i, 0), entries[i].shown) << int{entries[i].index};
}

TEST_F(PaletteTest, PictureColoursPutTheDarkestColourInRegisterZero) {
  Enter(AdapterKind::vga, VGA256, 16);
  // Entry 0 white, the only black at 3.
  Load(Table({{255, 255, 255}, {100, 0, 0}, {0, 100, 0}, {0, 0, 0}, {40, 80, 120}}));
  EXPECT_EQ(fixedPalette, 0);
  // Entries 0 and 3 trade places and the others map to themselves, including index 5, which lies
  // just past the five-entry table.
  EXPECT_EQ(colorRemap[0], 3);
  EXPECT_EQ(colorRemap[3], 0);
  EXPECT_EQ(colorRemap[1], 1);
  EXPECT_EQ(colorRemap[4], 4);
  EXPECT_EQ(colorRemap[5], 5);
  // hardwareColors keeps the picture's order.
  EXPECT_EQ(hardwareColors[0][0], 255);
  EXPECT_EQ(hardwareColors[3][0], 0);
  // The cleared screen shows black; pixels of index 0 are written as 3 and show white.
  pc::ScanOut scanout = Scanout();
  EXPECT_EQ(Pixel(scanout, 100, 100), Shown(0, 0, 0));
  // Picture indices must go through colorRemap before they are written, since the registers hold
  // the exchanged order.
  const uint8_t row[5] = {colorRemap[0], colorRemap[1], colorRemap[2], colorRemap[3], colorRemap[4]};
  Writescanline(0, 4, 0, row);
  scanout = Scanout();
  EXPECT_EQ(Pixel(scanout, 0, 0), Shown(63, 63, 63));
  // The DAC takes 6-bit components, so each byte is shifted right by two: 100 becomes 25, and (40,
  // 80, 120) becomes (10, 20, 30).
  EXPECT_EQ(Pixel(scanout, 1, 0), Shown(25, 0, 0));
  EXPECT_EQ(Pixel(scanout, 2, 0), Shown(0, 25, 0));
  EXPECT_EQ(Pixel(scanout, 3, 0), Shown(0, 0, 0));
  EXPECT_EQ(Pixel(scanout, 4, 0), Shown(10, 20, 30));
}

TEST_F(PaletteTest, TheFirstOfEqualDarkestColoursMoves) {
  Enter(AdapterKind::vga, VGA256, 16);
  // Entries 2 and 5 are both black. Only the first is exchanged with entry 0, whose (9, 9, 9)
  // lands in register 2 as 9 >> 2 = 2.
  Load(Table({{9, 9, 9}, {50, 50, 50}, {0, 0, 0}, {70, 70, 70}, {80, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(colorRemap[0], 2);
  EXPECT_EQ(colorRemap[2], 0);
  EXPECT_EQ(colorRemap[5], 5);
  EXPECT_EQ(Machine().Machine().Video().Palette().Entry(0), (std::array<uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(Machine().Machine().Video().Palette().Entry(2), (std::array<uint8_t, 3>{2, 2, 2}));
}

TEST_F(PaletteTest, MonochromeIn256ColoursLoadsGreys) {
  Enter(AdapterKind::vga, VGA256, 16);
  viewSettings.monochrome = 1;
  Load(Table({{0, 0, 0}, {200, 100, 50}}));
  EXPECT_EQ(fixedPalette, 0);
  const uint8_t row[2] = {colorRemap[0], colorRemap[1]};
  Writescanline(0, 1, 0, row);
  EXPECT_EQ(Pixel(Scanout(), 1, 0), Shown(31, 31, 31));  // luminance 124, >> 2
}

TEST_F(PaletteTest, SixteenColourPictureColoursIgnoreTheAdjustment) {
  Enter(AdapterKind::vga, VGA16, 16);
  viewSettings.negative = 1;
  // Top two bits of each component choose the EGA colour: 2-bit levels 0, 85, 170, 255.
  Load(Table({{0, 0, 0}, {255, 100, 10}, {128, 200, 64}, {60, 60, 250}}));
  EXPECT_EQ(fixedPalette, 0);
  // Each colour level is split over two bits of the register value, the high one in bits 0 to 2
  // and the low one in bits 3 to 5. Here that adds up to 52.
  EXPECT_EQ(pictureRegisters16[1], 4 + 32 + 16);  // red 3: bits 2 and 5; green 1: bit 4
  uint8_t row[4] = {colorRemap[0], colorRemap[1], colorRemap[2], colorRemap[3]};
  Writescanline(0, 3, 0, row);
  const pc::ScanOut scanout = Scanout();
  EXPECT_EQ(Pixel(scanout, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(Pixel(scanout, 1, 0), (Rgb{255, 85, 0}));
  EXPECT_EQ(Pixel(scanout, 2, 0), (Rgb{170, 255, 85}));
  EXPECT_EQ(Pixel(scanout, 3, 0), (Rgb{0, 0, 255}));
}

// The image's own table counts as well as the file's global one: a local table the mode
// cannot show whole (in a file with a small global table or none, pictureColors 0) takes
// the fixed palette instead of its first 16 entries.
TEST_F(PaletteTest, AnImagesOwnTableTooLargeForTheModeTakesTheFixedPalette) {
  const struct {
    const char* name;
    int16_t type;
    int16_t pictureColors;
    size_t entries;
    int16_t fixed;
  } cases[] = {
      {"VGA16, no global table, 256-entry local table", VGA16, 0, 256, 1},
      {"EGA, no global table, 32-entry local table", EGA, 0, 32, 1},
      {"VGA16, 2-entry global table, 32-entry local table", VGA16, 2, 32, 1},
      {"VGA16, no global table, 16-entry local table", VGA16, 0, 16, 0},
      {"EGA, 256-entry global table, 16-entry local table", EGA, 256, 16, 1},
      {"VGA256, no global table, 256-entry local table", VGA256, 0, 256, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.type == EGA ? AdapterKind::ega : AdapterKind::vga, c.type, c.pictureColors);
    viewSettings = ViewSettings{};
    // All entries are the same white, so it is the number of entries that decides and not the
    // number of different colours.
    Load(Table(std::vector<Rgb>(c.entries, Rgb{255, 255, 255})));
    EXPECT_EQ(fixedPalette, c.fixed);
  }
}

TEST_F(PaletteTest, AnUnresolvedTypeIsFatal) {
  Enter(AdapterKind::vga, VGA16);
  // The type is changed only after Enter, so the mode is set up normally and Initpalette is the
  // first to meet the unresolved value.
  VideoType = SVGACHIP;
  const std::vector<uint8_t> table = Table({{0, 0, 0}, {1, 1, 1}});
  try {
    Initpalette(table.data(), 2);
    // Reached only if Initpalette comes back; the exit of the program arrives here as a
    // ProgramExit exception.
    ADD_FAILURE() << "returned";
  } catch (const testing_support::ProgramExit& exit) {
    // Only the low eight bits are compared, so a status of -1 and one of 255 both pass.
    EXPECT_EQ(exit.status & 0xFF, 255);
  }
  EXPECT_EQ(Machine().Output(), "velmo: Error in Initpalette case\n");
}

}  // namespace
