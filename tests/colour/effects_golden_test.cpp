// Whole pictures through every colour effect, from the file to the screen: the scan-out
// of each is hashed and compared with tests/golden/colour_frames.txt, so that a change
// anywhere on the way (display flow, geometry, colour, video) shows. VELMO_BLESS=1
// rewrites the manifest from the current output; review its diff. A frame that differs
// is written as <name>.png into the working directory.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "host/snapshot.h"
#include "shell/command.h"
#include "support/gif_encoder.h"
#include "support/photo.h"
#include "support/picture_machine.h"
#include "support/test_machine.h"

namespace {

using pc::AdapterKind;

// Bitwise CRC-32 with the reflected polynomial, fast enough for one frame at a time. The register
// starts as all ones and is inverted at the end, so empty input gives 0.
uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) {
    crc ^= byte;
    // 0u - 1u is all ones, so the polynomial is mixed in just when the bit shifted out is 1; when
    // it is 0 the mask is 0 and the step is a plain shift.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// name -> "crc32 WxH"
using Manifest = std::map<std::string, std::string>;

std::string Manifestpath() { return std::string(VELMO_SOURCE_DIR) + "/tests/golden/colour_frames.txt"; }

// A file that cannot be opened gives an empty map, not an error; the caller decides what that
// means. Reading splits at whitespace and stops at the first incomplete triple.
Manifest Readmanifest() {
  Manifest manifest;
  std::ifstream file(Manifestpath());
  std::string name, crc, size;
  while (file >> name >> crc >> size) manifest[name] = crc + " " + size;
  return manifest;
}

// Replaces the whole file. The map iterates in name order, so the lines stay sorted whatever the
// order of the cases, and the space inside an entry makes it the two fields Readmanifest joins
// again.
void Writemanifest(const Manifest& manifest) {
  std::ofstream file(Manifestpath());
  for (const auto& [name, entry] : manifest) file << name << " " << entry << "\n";
}

// A case is plain data: set is a function pointer, so its lambda must capture nothing. It changes
// just the fields under test.
struct GoldenCase {
  const char* name;
  AdapterKind adapter;
  int16_t type;
  int bits;  // colour table of 2^bits entries
  void (*set)(ViewSettings&);
};

// In this table the name is the manifest key and the stem of the PNG file, so it must be unique
// and hold no space. Renaming a case makes it fail until the manifest is rewritten.
const GoldenCase goldenCases[] = {
    {"vga256-plain", AdapterKind::vga, VGA256, 8, [](ViewSettings&) {}},
    {"vga256-auto-dark-table", AdapterKind::vga, VGA256, 6, [](ViewSettings&) {}},
    {"vga256-brightness-contrast", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.brightness = 130; s.contrast = 150; }},
    {"vga256-per-colour", AdapterKind::vga, VGA256, 8,
     [](ViewSettings& s) { s.redBrightness = 120; s.cyanContrast = 80; s.magentaBrightness = 90; }},
    {"vga256-gamma", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.gamma = 2.2F; }},
    {"vga256-hue-saturation", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.hue = 30; s.saturation = 150; }},
    {"vga256-solarize", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.solarize = 1; s.contrast = 300; }},
    {"vga256-false-negative", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.falseColor = 1; s.negative = 1; }},
    {"vga256-pseudocolour", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.pseudoColor = 1; }},
    {"vga256-monochrome", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.monochrome = 1; }},
    {"vga256-ordered-dither", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.orderedDither = 64; }},
    {"vga256-random-dither", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.randomDither = 48; }},
    {"vga256-halftone", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.halftone = 1; }},
    {"vga256-posterize", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.posterize = 3; }},
    {"vga256-pixelation", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.pixelation = 20; }},
    {"vga16-plain", AdapterKind::vga, VGA16, 4, [](ViewSettings&) {}},
    {"vga16-fixed-256-colours", AdapterKind::vga, VGA16, 8, [](ViewSettings&) {}},
    {"vga16-monochrome", AdapterKind::vga, VGA16, 4, [](ViewSettings& s) { s.monochrome = 1; }},
    {"ega-ordered-dither", AdapterKind::ega, EGA, 8, [](ViewSettings& s) { s.orderedDither = 32; }},
    {"vga256x-random-halftone", AdapterKind::vga, VGA256X, 8, [](ViewSettings& s) { s.randomDither = 32; s.halftone = 1; }},
    {"svga-ordered-pixelation", AdapterKind::tseng4, SVGA, 8, [](ViewSettings& s) { s.orderedDither = 48; s.pixelation = 64; }},
};

// Shows the picture file with the case's settings and returns the screen it leaves.
pc::ScanOut Showcase(const GoldenCase& c, const std::vector<uint8_t>& gif) {
  // The machine must exist before the picture file is written, as the file goes below its root
  // directory, and it must outlive the display and the scan-out.
  testing_support::TestMachineOptions options;
  options.adapter = c.adapter;
  options.keys = " ";
  testing_support::TestMachine machine(options);
  Initcolortables();
  testing_support::WriteHostFile(machine.Root() + "/PHOTO.GIF", gif.data(), gif.size());
  c.set(viewSettings);
  VideoType = c.type;
  std::vector<char> buffer(pictureBufferSize);
  // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns one. The buffer stays alive until after the file is closed below.
  EXPECT_NE(testing_support::OpenPictureFile("PHOTO.GIF", buffer.data(), buffer.size()), nullptr);
  Showgif();
  pc::Fclose(pictureFile);
  // The global pointer is cleared so that it does not name a closed file when the next case builds
  // its machine.
  pictureFile = nullptr;
  return machine.Machine().Scanout();
}

TEST(EffectsGoldenTest, EveryEffectShowsAsRecorded) {
  // Just the presence of the variable counts: VELMO_BLESS=0 rewrites the manifest too.
  const bool bless = std::getenv("VELMO_BLESS") != nullptr;
  // Read even when blessing, so entries whose names are not in the table are written back
  // unchanged.
  Manifest manifest = Readmanifest();
  // Without a record there is nothing to compare with, so the test is skipped. When blessing, an
  // empty manifest is the normal start and the run goes on.
  if (manifest.empty() && !bless) GTEST_SKIP() << "no manifest at " << Manifestpath();
  for (const GoldenCase& c : goldenCases) {
    SCOPED_TRACE(c.name);
    const auto gif = giftest::EncodeGif(giftest::Photopicture(160, 100, c.bits));
    const pc::ScanOut screen = Showcase(c, gif);
    // Ends the whole test at once, before Writemanifest, so a case that leaves a text screen keeps
    // a blessing run from changing the file.
    ASSERT_FALSE(screen.text);
    std::ostringstream entry;
    // Eight hex digits and the terminating zero.
    char crc[9];
    // Zero-padded so that equal checksums have equal text: 0x1a2b is recorded as 00001a2b.
    std::snprintf(crc, sizeof crc, "%08x", Crc32(screen.rgb));
    entry << crc << " " << screen.width << "x" << screen.height;
    if (bless) {
      manifest[c.name] = entry.str();
    } else if (entry.str() != manifest[c.name]) {
      // A case with no recorded entry arrives here as well: operator[] adds an empty string, which
      // differs from every real entry, and the message then shows nothing after "want".
      std::string error;
      const std::string path = std::string(c.name) + ".png";
      host::WritePng(path, screen, error);
      // Does not stop the loop, so one run reports each case that differs and writes its frame.
      // The text WritePng puts in error goes into the message.
      ADD_FAILURE() << "have " << entry.str() << ", want " << manifest[c.name] << "; frame in " << path << " "
                    << error;
    }
  }
  // Written once, after every case has run, never after a part of them.
  if (bless) Writemanifest(manifest);
}

// Settings far outside the ranges the help names, through the whole display: every one
// draws a picture and ends normally (the sanitizers watch the table accesses).
TEST(EffectsGoldenTest, SettingsFarOutOfRangeDrawSafely) {
  // These names serve as trace text alone, so unlike the golden names they may hold spaces and
  // commas.
  const GoldenCase cases[] = {
      {"ordered -5", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.orderedDither = -5; }},
      {"ordered -32768, random -32768", AdapterKind::vga, VGA16, 8,
       [](ViewSettings& s) { s.orderedDither = -32768; s.randomDither = -32768; }},
      {"ordered and random 32767", AdapterKind::ega, EGA, 8,
       [](ViewSettings& s) { s.orderedDither = 32767; s.randomDither = 32767; }},
      {"pixelation -1", AdapterKind::vga, VGA256X, 8, [](ViewSettings& s) { s.pixelation = -1; }},
      {"pixelation 32767", AdapterKind::tseng4, SVGA, 8, [](ViewSettings& s) { s.pixelation = 32767; }},
      {"posterize -32768", AdapterKind::vga, VGA256, 8, [](ViewSettings& s) { s.posterize = -32768; }},
      {"brightness, contrast, saturation 32767", AdapterKind::vga, VGA256, 8,
       [](ViewSettings& s) { s.brightness = s.contrast = s.saturation = s.hue = 32767; }},
      {"every factor -32768, gamma -1", AdapterKind::vga, VGA16, 4,
       [](ViewSettings& s) {
         s.brightness = s.contrast = s.saturation = s.hue = -32768;
         s.redBrightness = s.greenContrast = s.yellowBrightness = s.cyanContrast = -32768;
         s.gamma = -1.0F;
       }},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const pc::ScanOut screen = Showcase(c, giftest::EncodeGif(giftest::Photopicture(160, 100, c.bits)));
    // No frame is recorded here: the case passes when the display returns and leaves a graphics
    // screen. EXPECT lets the remaining cases run after a failure.
    EXPECT_FALSE(screen.text);
  }
}

}  // namespace
