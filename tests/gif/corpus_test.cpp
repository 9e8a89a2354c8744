// The public GIF corpus: decoded indices against the references it ships, its composite
// pictures on the emulated screen, and every file through the display flow with the
// outcome its index predicts. Skipped when the corpus is not there, except in CI.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "colour/render.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "gif/gif_fixture.h"
#include "gif/lzw.h"
#include "gif/stream.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "support/gif_builder.h"
#include "support/picture_machine.h"
#include "support/program_exit.h"

namespace giftest {
namespace {

// The corpus the build was configured with (the VELMO_GIF_CORPUS cache entry), unless the
// VELMO_GIF_CORPUS environment variable names another place.
std::filesystem::path Corpus() {
  if (const char* variable = std::getenv("VELMO_GIF_CORPUS"); variable != nullptr && *variable != 0) return variable;
  return std::filesystem::path(VELMO_GIF_CORPUS).lexically_normal();
}

bool InContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::vector<uint8_t> Readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each image's own rectangle of indices, as the decoder hands its rows on, plus the
// logical screen composed by drawing every image in order over the background index.
struct Placement {
  uint16_t left, top, width, height;
  std::vector<uint8_t> table;  // 3 bytes per entry, colorCount entries
  bool transparent;
  uint8_t transparentIndex;
  int disposal;
};
struct Decoded {
  std::vector<std::vector<uint8_t>> images;
  std::vector<Placement> placements;
  std::vector<uint8_t> screen;
  uint16_t width = 0, height = 0;
  const uint8_t* lastTable = nullptr;
};
Decoded* current = nullptr;

// A row outside the image, or of another width, fails the test that decodes it.
void Keeprow(const uint8_t* row, uint16_t left, uint16_t pictureRow, uint16_t width) {
  std::vector<uint8_t>& image = current->images.back();
  if (width != gifImage.imageWidth || pictureRow < gifImage.imageTop ||
      pictureRow - gifImage.imageTop >= gifImage.imageHeight) {
    ADD_FAILURE() << "row " << pictureRow << " of width " << width << " handed on for an image of " << gifImage.imageWidth
                  << " x " << gifImage.imageHeight << " at row " << gifImage.imageTop;
    return;
  }
  const size_t offset = pictureRow - gifImage.imageTop;
  std::copy(row, row + width, image.begin() + static_cast<std::ptrdiff_t>(offset * width));
  for (uint16_t i = 0; i < width; ++i) {
    const int x = left + i;
    if (x < current->width && pictureRow < current->height) {
      current->screen[static_cast<size_t>(pictureRow) * current->width + static_cast<size_t>(x)] = row[i];
    }
  }
}

class CorpusTest : public MachineTest {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(Corpus())) {
      // In CI the corpus is part of the set-up: its absence must not pass as a skip.
      if (InContinuousIntegration()) GTEST_FAIL() << "no GIF corpus at " << Corpus() << " (set VELMO_GIF_CORPUS)";
      GTEST_SKIP() << "no GIF corpus at " << Corpus() << " (set VELMO_GIF_CORPUS)";
    }
    MachineTest::SetUp();
  }

  // Decodes every image of the file without displaying it.
  Decoded Decodefile(const std::filesystem::path& path) {
    Decoded decoded;
    current = &decoded;
    rowHandler = Keeprow;
    Openpicture(Readfile(path));
    Readgifheader();
    Readscreendescriptor();
    decoded.width = gifPicture.pictureWidth;
    decoded.height = gifPicture.pictureHeight;
    decoded.screen.assign(size_t{decoded.width} * decoded.height, gifPicture.backgroundIndex);
    for (int introducer = Readbyte(); introducer == 0x2C || introducer == 0x21 || introducer == 0;
         introducer = Readbyte()) {
      if (introducer == 0x21) Readextension();
      if (introducer != 0x2C) continue;
      Readimagedescriptor();
      decoded.lastTable = gifImage.colorTable;
      decoded.images.emplace_back(size_t{gifImage.imageWidth} * gifImage.imageHeight, 0);
      const GraphicControl& control = graphicControl;
      decoded.placements.push_back({gifImage.imageLeft, gifImage.imageTop, gifImage.imageWidth, gifImage.imageHeight,
                                    std::vector<uint8_t>(gifImage.colorTable, gifImage.colorTable + 3 * gifPicture.colorCount),
                                    control.transparentFlag, control.transparentIndex, control.disposalMethod});
      graphicControl = GraphicControl{};  // it applies to this image only
      testing_support::Decodeimage(gifImage.imageWidth, gifImage.imageHeight, gifImage.interlaced);
    }
    Closepicture();
    rowHandler = Renderscanline;
    return decoded;
  }
};

TEST_F(CorpusTest, DecodedIndicesMatchTheReferences) {
  const std::filesystem::path wuffs = Corpus() / "wuffs";
  for (const char* name : {"bricks-dither", "bricks-nodither", "bricks-gray"}) {
    SCOPED_TRACE(name);
    const Decoded decoded = Decodefile(wuffs / (std::string(name) + ".gif"));
    ASSERT_FALSE(decoded.images.empty());
    EXPECT_EQ(decoded.images[0], Readfile(wuffs / (std::string(name) + ".indexes")));
  }
  const Decoded muybridge = Decodefile(wuffs / "muybridge.gif");
  for (size_t frame = 0; frame < muybridge.images.size(); ++frame) {
    char file[64];
    std::snprintf(file, sizeof file, "muybridge-frame-%03zu.indexes", frame);
    if (!std::filesystem::exists(wuffs / file)) continue;
    EXPECT_EQ(muybridge.images[frame], Readfile(wuffs / file)) << file;
  }
}

TEST_F(CorpusTest, InterlacedAndPlainCopiesDecodeAlike) {
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"wuffs/hippopotamus.regular.gif", "wuffs/hippopotamus.interlaced.gif"},
      {"giflib/pic/treescap.gif", "giflib/pic/treescap-interlaced.gif"},
      {"go-image/video-001.gif", "go-image/video-001.interlaced.gif"},
  };
  for (const auto& [plain, interlaced] : pairs) {
    SCOPED_TRACE(plain);
    const Decoded a = Decodefile(Corpus() / plain);
    const Decoded b = Decodefile(Corpus() / interlaced);
    ASSERT_FALSE(a.images.empty());
    EXPECT_EQ(a.images, b.images);
  }
}

TEST_F(CorpusTest, BareLzwStreamsDecodeToTheirText) {
  struct Case {
    const char* stream;
    const char* expected;
    uint16_t width;
  };
  for (const Case& c : {Case{"bricks-dither.indexes.giflzw", "bricks-dither.indexes", 160},
                        Case{"bricks-gray.indexes.giflzw", "bricks-gray.indexes", 160},
                        Case{"pi.txt.giflzw", "pi.txt", 50000}}) {
    SCOPED_TRACE(c.stream);
    const std::vector<uint8_t> stream = Readfile(Corpus() / "wuffs" / c.stream);
    const std::vector<uint8_t> expected = Readfile(Corpus() / "wuffs" / c.expected);
    ASSERT_FALSE(stream.empty());
    const std::vector<uint8_t> payload(stream.begin() + 1, stream.end());
    GifBuilder gif;
    gif.Header("GIF89a").Screen(c.width, static_cast<uint16_t>(expected.size() / c.width), 0x87);
    gif.Table({}, 8).Image(0, 0, c.width, static_cast<uint16_t>(expected.size() / c.width));
    gif.Raster(stream[0], payload).Trailer();
    const std::filesystem::path file = directory_ / "STREAM.GIF";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(gif.Data().data()),
                                                static_cast<std::streamsize>(gif.Data().size()));
    const Decoded decoded = Decodefile(file);
    ASSERT_EQ(decoded.images.size(), 1U);
    const size_t whole = expected.size() / c.width * c.width;  // an incomplete last row is dropped
    EXPECT_TRUE(std::equal(decoded.images[0].begin(), decoded.images[0].end(), expected.begin(),
                           expected.begin() + static_cast<std::ptrdiff_t>(whole)));
  }
}

// The reference decoder's composite: background everywhere, every image in order, all
// indices looked up in the last image's table.
TEST_F(CorpusTest, CompositesMatchTheReferenceDumps) {
  for (const char* name : {"porsche", "solid2", "treescap", "treescap-interlaced", "gifgrid", "x-trans", "fire",
                           "welcome2"}) {
    SCOPED_TRACE(name);
    const Decoded decoded = Decodefile(Corpus() / "giflib" / "pic" / (std::string(name) + ".gif"));
    const std::vector<uint8_t> rgb = Readfile(Corpus() / "giflib" / "expected" / (std::string(name) + ".rgb"));
    ASSERT_EQ(rgb.size(), decoded.screen.size() * 3);
    size_t wrong = 0;
    for (size_t i = 0; i < decoded.screen.size(); ++i) {
      const uint8_t* colour = decoded.lastTable + 3 * decoded.screen[i];
      if (!std::equal(colour, colour + 3, rgb.begin() + static_cast<std::ptrdiff_t>(3 * i))) ++wrong;
    }
    EXPECT_EQ(wrong, 0U);
  }
}

// The composition model of the suite that ships RGBA frames: a transparent screen,
// transparent pixels left as they are, indices beyond the table opaque black, disposal
// 2 clearing and 3 restoring the image's rectangle before the next image is drawn.
std::vector<std::vector<uint8_t>> Composeframes(const Decoded& decoded) {
  const size_t width = decoded.width;
  std::vector<uint8_t> screen(width * decoded.height * 4, 0);
  std::vector<std::vector<uint8_t>> frames;
  for (size_t i = 0; i < decoded.images.size(); ++i) {
    const Placement& p = decoded.placements[i];
    const std::vector<uint8_t> before = screen;
    for (size_t y = 0; y < p.height; ++y) {
      for (size_t x = 0; x < p.width; ++x) {
        const size_t sx = p.left + x;
        const size_t sy = p.top + y;
        if (sx >= width || sy >= decoded.height) continue;
        const uint8_t index = decoded.images[i][y * p.width + x];
        if (p.transparent && index == p.transparentIndex) continue;
        uint8_t* pixel = &screen[(sy * width + sx) * 4];
        const bool inTable = 3U * index < p.table.size();
        for (int c = 0; c < 3; ++c) pixel[c] = inTable ? p.table[3U * index + static_cast<size_t>(c)] : 0;
        pixel[3] = 255;
      }
    }
    frames.push_back(screen);
    if (p.disposal != 2 && p.disposal != 3) continue;
    for (size_t y = p.top; y < std::min<size_t>(p.top + size_t{p.height}, decoded.height); ++y) {
      for (size_t x = p.left; x < std::min<size_t>(p.left + size_t{p.width}, width); ++x) {
        const size_t at = (y * width + x) * 4;
        for (int c = 0; c < 4; ++c) screen[at + static_cast<size_t>(c)] = p.disposal == 2 ? 0 : before[at + static_cast<size_t>(c)];
      }
    }
  }
  return frames;
}

std::string Confvalue(const std::string& conf, const std::string& section, const std::string& key) {
  std::stringstream lines(conf);
  std::string heading;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == '[') heading = line.substr(1, line.find(']') - 1);
    if (heading == section && line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
  }
  return "";
}

TEST_F(CorpusTest, FramesMatchTheSuitesComposites) {
  const std::filesystem::path suite = Corpus() / "pygif-suite";
  std::ifstream tests(suite / "TESTS");
  int compared = 0;
  for (std::string name; std::getline(tests, name);) {
    const std::vector<uint8_t> confBytes = Readfile(suite / (name + ".conf"));
    const std::string conf(confBytes.begin(), confBytes.end());
    std::vector<std::string> frameNames;
    std::stringstream list(Confvalue(conf, "config", "frames"));
    for (std::string frame; std::getline(list, frame, ',');) frameNames.push_back(frame);
    const std::filesystem::path input = suite / Confvalue(conf, "config", "input");
    if (frameNames.empty() || !std::filesystem::exists(input)) continue;  // files to refuse, or none
    Decoded decoded;
    {
      try {
        decoded = Decodefile(input);
      } catch (const testing_support::ProgramExit&) {
        continue;  // refused here (no colour table, say): nothing to compare
      }
    }
    const std::vector<std::vector<uint8_t>> frames = Composeframes(decoded);
    if (frames.size() != frameNames.size()) continue;  // several images make one frame
    SCOPED_TRACE(name);
    for (size_t k = 0; k < frames.size(); ++k) {
      const std::vector<uint8_t> expected = Readfile(suite / Confvalue(conf, frameNames[k], "pixels"));
      ASSERT_EQ(expected.size(), frames[k].size()) << frameNames[k];
      size_t wrong = 0;
      for (size_t at = 0; at < expected.size(); at += 4) {
        const bool bothClear = expected[at + 3] == 0 && frames[k][at + 3] == 0;
        if (!bothClear && !std::equal(expected.begin() + static_cast<std::ptrdiff_t>(at),
                                      expected.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                      frames[k].begin() + static_cast<std::ptrdiff_t>(at))) {
          ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0U) << frameNames[k];
    }
    ++compared;
  }
  EXPECT_GT(compared, 40);
}

// A 320 x 200 picture with 32 colours, shown one-to-one in the 320 x 200 mode (the
// VELMO name keeps the colours unadjusted).
TEST_F(CorpusTest, APictureOnTheScreenMatchesTheReference) {
  const std::vector<uint8_t> rgb = Readfile(Corpus() / "giflib" / "expected" / "porsche.rgb");
  Show(Readfile(Corpus() / "giflib" / "pic" / "porsche.gif"), vga256Mode, "VELMOP.GIF");
  const pc::ScanOut screen = Screen();
  ASSERT_EQ(rgb.size(), static_cast<size_t>(screen.width * screen.height * 3));
  size_t wrong = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const size_t at = 3 * (static_cast<size_t>(y) * 320 + static_cast<size_t>(x));
      if (Screenpixel(screen, x, y) != Dacpixel(rgb[at], rgb[at + 1], rgb[at + 2])) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0U);
}

// Where the index's own block walker and LZW pass read a file otherwise than this
// program does, the program's outcome (the fatal message, or none) and the reason.
struct Divergence {
  const char* fatal;
  const char* reason;
};
const std::map<std::string, Divergence> divergences = {
    // A graphic control extension is read as six bytes whatever its terminator holds;
    // these files lack the terminator, so the byte after the six is the next introducer.
    {"libnsgif/afl/afl-023.gif", {"illegal code in GIF raster data", "6-byte control read; code size 90"}},
    {"libnsgif/afl/afl-210.gif", {"", "6-byte control read"}},
    {"libnsgif/afl/afl-216.gif", {"", "6-byte control read"}},
    {"libnsgif/afl/afl-233.gif", {"", "6-byte control read"}},
    {"libnsgif/afl/afl-253.gif", {"", "6-byte control read"}},
    {"libnsgif/afl/afl-262.gif", {"", "6-byte control read"}},
    {"libnsgif/afl/afl-264.gif", {"", "6-byte control read"}},
    // Code sizes 0 and 1 widen their codes by the same rule as every other size, which
    // for them gives masks of 5 and 11: the code stream reads differently.
    {"image-gif/crashtest/issue-117-out-of-range.gif", {"illegal code in GIF raster data", "code size 0"}},
    {"image-gif/stall/issue-101-infinite-empty-loop.gif", {"illegal code in GIF raster data", "code size 0"}},
    {"libnsgif/afl/afl-004.gif", {"", "code size 1"}},
    {"libnsgif/afl/afl-005.gif", {"illegal code in GIF raster data", "code size 0"}},
    {"libnsgif/afl/afl-054.gif", {"", "code size 1"}},
    {"libnsgif/afl/afl-080.gif", {"", "code size 1"}},
    {"libnsgif/afl/afl-136.gif", {"illegal code in GIF raster data", "code size 0"}},
    {"libnsgif/afl/afl-147.gif", {"illegal code in GIF raster data", "code size 1"}},
    {"libnsgif/afl/afl-149.gif", {"", "code size 1"}},
    {"libnsgif/afl/afl-239.gif", {"", "code size 1 in image 1"}},
    {"libnsgif/afl/afl-248.gif", {"illegal code in GIF raster data", "code size 1"}},
};

// Every corpus file through the display flow: the refusals and fatal errors that the
// corpus index predicts, and no other fatal error or message.
TEST_F(CorpusTest, EveryFileEndsAsPredicted) {
  std::ifstream index(Corpus() / "INDEX.tsv");
  std::string line;
  std::getline(index, line);
  int files = 0;
  while (std::getline(index, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 2) continue;
    const std::string& path = fields.front();
    const std::string& predicted = fields.back();
    SCOPED_TRACE(path + ": " + predicted);
    std::string expectedFatal;
    if (predicted.rfind("fatal \"", 0) == 0) expectedFatal = predicted.substr(7, predicted.find('"', 7) - 7);
    // A code size above 11 is refused as an illegal code.
    if (predicted.find("LZW code size") != std::string::npos && predicted.rfind("open", 0) == 0) {
      expectedFatal = "illegal code in GIF raster data";
    }
    std::string expectedMessage;
    if (predicted.rfind("message \"", 0) == 0) expectedMessage = predicted.substr(9, predicted.find('"', 9) - 9);
    const std::vector<uint8_t> bytes = Readfile(Corpus() / path);
    // A header cut short reads as zeros: the signature or the version test fails.
    if (predicted.rfind("open: file shorter than the 6-byte header", 0) == 0) {
      const bool signature = bytes.size() >= 3 && std::equal(bytes.begin(), bytes.begin() + 3, "GIF");
      expectedMessage = signature ? " Unknown GIF version number" : " File is not a GIF file";
    }
    if (const auto divergence = divergences.find(path); divergence != divergences.end()) {
      SCOPED_TRACE(divergence->second.reason);
      expectedFatal = divergence->second.fatal;
    }

    Boot(pc::AdapterKind::tseng4);
    std::string output;
    machine_->Disk().CaptureOutput(&output);
    host_.messages.clear();
    std::string fatal;
    {
      try {
        Show(bytes, svgaMode);
      } catch (const testing_support::ProgramExit&) {
        fatal = output.substr(7, output.size() - 8);  // "velmo: <message>\n"
      }
    }
    machine_->Disk().CaptureOutput(nullptr);
    EXPECT_EQ(fatal, expectedFatal);
    std::string message;
    for (const std::string& shown : host_.messages) {
      if (!shown.empty()) message = shown;
    }
    EXPECT_EQ(message, expectedMessage);
    ++files;
  }
  EXPECT_GT(files, 500);
}

}  // namespace
}  // namespace giftest
