/*
 * Checks how a command's words become program settings: whole commands go through Parseoptions,
 * single letters through Nextoption and mode names through Selectvideomode. None of these hands
 * its result back directly. The return value is a status or a letter, while the values land in the
 * globals viewSettings, wordIndex, optionValue, VideoType and svgaChipset. Those globals outlive a
 * call, so the tests reset them or plant a known value before looking at them. Words supplies the
 * list, with the program name as word 0, which is why a lone operand is found at index 1.
 */
#include "frame/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "frame/settings.h"
#include "frame/state.h"
#include "frame/words.h"
#include "video/svga.h"
#include "video/svga_chipsets.h"

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resetprogramstate();
  }
};

// The expected settings are given as a change to a default ViewSettings. A case names just the
// fields its options touch, and the comparison still catches a stray write to some other field.
struct ParseCase {
  const char* command;
  int16_t expectedIndex;  // the operand word
  std::function<void(ViewSettings&)> expected;
};

// Commands whose options are all known: the parse returns 0, stores exactly the listed
// fields and leaves wordIndex on the operand.
TEST_F(OptionsTest, StoresValuesAndFindsTheOperand) {
  // Whole numbers end up in 16 bits: 70000 - 65536 = 4464 and 40000 - 65536 = -25536. Reading
  // stops at the first character that is no digit, so 12abc gives 12 and abc gives 0.
  const ParseCase cases[] = {
      {"", 1, [](ViewSettings&) {}},
      {"PIC.GIF", 1, [](ViewSettings&) {}},
      {"-mn PIC.GIF", 2, [](ViewSettings& s) { s.monochrome = s.negative = 1; }},
      {"-mb150 PIC.GIF", 2, [](ViewSettings& s) { s.monochrome = 1, s.brightness = 150; }},
      {"-b150 PIC.GIF", 2, [](ViewSettings& s) { s.brightness = 150; }},
      {"-b 150 PIC.GIF", 3, [](ViewSettings& s) { s.brightness = 150; }},
      {"-b -5 PIC.GIF", 3, [](ViewSettings& s) { s.brightness = -5; }},
      {"-x-50 PIC.GIF", 2, [](ViewSettings& s) { s.xOffset = -50; }},
      {"-b70000 PIC.GIF", 2, [](ViewSettings& s) { s.brightness = 4464; }},
      {"-b40000 PIC.GIF", 2, [](ViewSettings& s) { s.brightness = -25536; }},
      {"-b12abc PIC.GIF", 2, [](ViewSettings& s) { s.brightness = 12; }},
      {"-babc PIC.GIF", 2, [](ViewSettings& s) { s.brightness = 0; }},
      {"-b-9999 PIC.GIF", 2, [](ViewSettings&) {}},
      {"-a1.333 PIC.GIF", 2, [](ViewSettings& s) { s.aspectRatio = 1.333F; }},
      {"-g 2.2 PIC.GIF", 3, [](ViewSettings& s) { s.gamma = 2.2F; }},
      {"-b10 -b20 PIC.GIF", 3, [](ViewSettings& s) { s.brightness = 20; }},
      // Words after the operand are never read.
      {"PIC.GIF -m", 1, [](ViewSettings&) {}},
      // Of the last word only the first letter is read, and it stays the operand.
      {"-s -mn", 2, [](ViewSettings& s) { s.solarize = s.monochrome = 1; }},
      // A separate value is the last word: it is both the value and the operand.
      {"-b SUNSET.GIF", 2, [](ViewSettings& s) { s.brightness = 0; }},
      // A value-taking letter as the very last word gets an empty value (0).
      {"-m -b", 2, [](ViewSettings& s) { s.monochrome = 1, s.brightness = 0; }},
      {"-b", 1, [](ViewSettings& s) { s.brightness = 0; }},
      {"-hisYZ A.GIF", 2,
       [](ViewSettings& s) { s.halftone = s.information = s.solarize = s.falseColor = s.pseudoColor = 1; }},
      {"-c1 -o2 -p3 -r4 -y5 -z6 -A7 -B8 -X9 A.GIF", 10,
       [](ViewSettings& s) {
         // Every option carries a different number, so a letter stored in the wrong field cannot
         // go unnoticed.
         s.contrast = 1, s.orderedDither = 2, s.posterize = 3, s.randomDither = 4, s.yOffset = 5;
         s.scaleFactor = 6, s.hue = 7, s.saturation = 8, s.pixelation = 9;
       }},
      {"-C1 -D2 -E3 -F4 -G5 -H6 -I7 -J8 -K9 -L10 -M11 -N12 A.GIF", 13,
       [](ViewSettings& s) {
         s.redBrightness = 1, s.redContrast = 2, s.greenBrightness = 3, s.greenContrast = 4;
         s.blueBrightness = 5, s.blueContrast = 6, s.yellowBrightness = 7, s.yellowContrast = 8;
         s.magentaBrightness = 9, s.magentaContrast = 10, s.cyanBrightness = 11, s.cyanContrast = 12;
       }},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Just the settings are put back here. The scan position is left as the previous case ended
    // it, so the loop also shows that Parseoptions starts over on a new list.
    viewSettings = ViewSettings{};
    const Words words(c.command);
    EXPECT_EQ(Parseoptions(words.Count(), words.List()), 0);
    EXPECT_EQ(wordIndex, c.expectedIndex);
    ViewSettings expected;
    c.expected(expected);
    EXPECT_TRUE(viewSettings == expected);
  }
}

TEST_F(OptionsTest, ValueIsAViewIntoTheWordList) {
  const Words words("-v vga16 -oabc X.GIF");
  ASSERT_EQ(Parseoptions(words.Count(), words.List()), 0);
  // This compares addresses, not text. Word 3 is -oabc, and skipping its dash and letter leaves
  // abc inside the caller's own word, so optionValue is good for as long as the list lives.
  EXPECT_EQ(optionValue, words.List()[3] + 2);
}

TEST_F(OptionsTest, NextoptionRestartsForADifferentOptionString) {
  const Words words("-ab -c X.GIF");
  EXPECT_EQ(Nextoption(words.Count(), words.List(), "abc"), 'a');
  EXPECT_EQ(Nextoption(words.Count(), words.List(), "abc"), 'b');
  // The colon makes b take a value. A changed option string sends the scan back to word 1,
  // although -ab had just been used up.
  EXPECT_EQ(Nextoption(words.Count(), words.List(), "ab:c"), 'a');  // restarted
  EXPECT_EQ(Nextoption(words.Count(), words.List(), "ab:c"), 'b');
  // Nothing follows b in its own word, so the whole next word becomes the value even though it
  // starts with a dash.
  EXPECT_STREQ(optionValue, "-c");
  EXPECT_EQ(Nextoption(words.Count(), words.List(), "ab:c"), endOfOptions);
  EXPECT_EQ(wordIndex, 3);
}

TEST_F(OptionsTest, NextoptionReturnsLettersOutsideTheString) {
  struct Case {
    const char* command;
    int letter;
  };
  // A letter the string does not list comes back as itself, not as an error code. A lone dash
  // gives 0, the end mark of its word, and a colon is returned like any other character.
  const Case cases[] = {{"-d X.GIF", 'd'}, {"-- X.GIF", '-'}, {"- X.GIF", 0}, {"-: X.GIF", ':'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The option string is the same for all cases, and a repeated string continues the running
    // scan, so the restart has to be asked for.
    Restartoptions();
    const Words words(c.command);
    EXPECT_EQ(Nextoption(words.Count(), words.List(), optionString), c.letter);
  }
}

// Which flags are set, by name, in the chipset table's order.
std::string Setflags() {
  std::string names;
  for (const SvgaChipsetRow& row : svgaChipsets) {
    // The table holds a pointer to the member for each chipset. With a single flag set the result
    // is exactly that chipset's name, without a blank, which the test below relies on.
    if (svgaChipset.*row.flag) names += std::string(names.empty() ? "" : " ") + std::string(row.name);
  }
  return names;
}

TEST_F(OptionsTest, SelectvideomodeKnowsEveryNameInAnyCase) {
  const std::pair<const char*, int16_t> plainModes[] = {
      {"ega", EGA},       {"EGA16", EGA},      {"Vga", VGA},         {"vga16", VGA16},
      {"VGA256", VGA256}, {"vga256x", VGA256X}, {"VgA256X", VGA256X}, {"svga", SVGA},
  };
  for (const auto& [name, videoType] : plainModes) {
    SCOPED_TRACE(name);
    Resetprogramstate();
    EXPECT_EQ(Selectvideomode(name), 0);
    EXPECT_EQ(VideoType, videoType);
    EXPECT_EQ(Setflags(), "");
  }
  // Every chipset the user may name, in lower and upper case, sets its own flag alone.
  for (const SvgaChipsetRow& row : svgaChipsets) {
    if (!row.named) continue;
    std::string upper(row.name);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(row.name), upper}) {
      SCOPED_TRACE(name);
      Resetprogramstate();
      EXPECT_EQ(Selectvideomode(name.c_str()), 0);
      EXPECT_EQ(VideoType, SVGACHIP);
      EXPECT_EQ(Setflags(), row.name);
    }
  }
}

TEST_F(OptionsTest, SelectvideomodeRefusesOtherTextsAndChangesNothing) {
  // Near misses: a name with a letter too many, a blank inside, a wrong last digit, a mere
  // beginning. Byte C5 is the letter E (45) with the top bit set, so folding case by masking bits
  // would wrongly accept it.
  for (const char* text : {"", "vga256xx", "vga 16", "cirrus", "tseng3", "\xC5GA", "EG"}) {
    SCOPED_TRACE(text);
    VideoType = VGA16;
    EXPECT_EQ(Selectvideomode(text), -1);
    EXPECT_EQ(VideoType, VGA16);
  }
  // A null text counts as nothing chosen: it succeeds and keeps the mode, whereas the empty text
  // above is refused.
  EXPECT_EQ(Selectvideomode(nullptr), 0);
  EXPECT_EQ(VideoType, VGA16);
  EXPECT_FALSE(svgaChipset.cirrus);
}

TEST_F(OptionsTest, VideoOptionValuesAttachedOrSeparate) {
  for (const char* command : {"-v vga256x A.GIF", "-v VGA256X A.GIF", "-vVga256x A.GIF"}) {
    SCOPED_TRACE(command);
    // Without this the mode left by the previous command would satisfy the check.
    VideoType = AUTODETECT;
    const Words words(command);
    EXPECT_EQ(Parseoptions(words.Count(), words.List()), 0);
    EXPECT_EQ(VideoType, VGA256X);
  }
}

}  // namespace
