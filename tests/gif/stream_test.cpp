// The GIF container: header, screen descriptor, extensions, block loop, and files that
// are cut off or malformed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/settings.h"
#include "gif/display.h"
#include "gif/fatal_check.h"
#include "gif/gif_fixture.h"
#include "gif/stream.h"
#include "pc/far_heap.h"
#include "support/gif_builder.h"
#include "support/gif_encoder.h"

namespace giftest {
namespace {

constexpr uint32_t toneMs = 30;  // the end-of-picture tone waits too
// The VGA DAC takes 6 bits a component, so entry 3 shows as 255 >> 2 = 63, the value Whiteshown
// looks for.
const Palette grey = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}};

// A 4 x 4 image of colour 3 at (0, 0), raster and terminator.
GifBuilder& Whiteimage(GifBuilder& gif, uint8_t packed = 0) {
  // The raster follows the descriptor at once, so a packed byte that announces a local table does
  // not fit here; tests with such a table build the image themselves.
  return gif.Image(0, 0, 4, 4, packed).Raster(2, LzwEncode(std::vector<uint8_t>(16, 3), 2));
}

// Tests of single reading steps use Start and read on behind the global table; tests of whole
// files go through Show, or Openpicture and Showgif.
class StreamTest : public MachineTest {
 protected:
  // Opens the bytes and reads header and screen descriptor.
  void Start(const std::vector<uint8_t>& gif) {
    Openpicture(gif);
    Readgifheader();
    Readscreendescriptor();
  }
  bool Inscreen() const { return !Screen().text; }
  // Whether the 4 x 4 white image shows: in the middle of the 320 x 200 screen.
  bool Whiteshown() const { return Screenpixel(Screen(), 160, 100) == (Pixel{63, 63, 63}); }
};

TEST_F(StreamTest, HeadersThatAreRefusedShowTheirMessageAndStayInTextMode) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const std::vector<Case> cases = {
      {{}, " File is not a GIF file"},
      {text("gif89a"), " File is not a GIF file"},
      {text("GIF"), " Unknown GIF version number"},
      {text("GIF89"), " Unknown GIF version number"},
      {text("GIF88a"), " Unknown GIF version number"},
      {text("GIF89A"), " Unknown GIF version number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    host_.messages.clear();
    std::vector<uint8_t> file = c.bytes;
    // The zero padding makes the refusal depend on the signature and version bytes, not on the end
    // of the file. The empty case stays empty to cover a read that gets nothing.
    if (!file.empty()) file.resize(file.size() + 20, 0);  // something after the header
    Show(file, vga256Mode);
    EXPECT_TRUE(gifPicture.stopDisplay);
    EXPECT_TRUE(Screen().text);
    ASSERT_EQ(host_.messages.size(), 1U);
    EXPECT_EQ(host_.messages[0], c.message);
  }
}

TEST_F(StreamTest, ScreenDescriptorFields) {
  struct Case {
    const char* version;
    uint8_t packed, background, aspect;
    bool hasTable;
    int colorCount;
    float pixelAspect;
  };
  // Bit 7 of packed announces the table and the low three bits n give 2^(n+1) colours: 0x82 gives
  // 8, while 0x77 has bit 7 clear and gives 0. A nonzero aspect byte a means (a + 15) / 64, so 49
  // gives 1.0; 0 means none, and in a GIF87a file the byte is ignored.
  const std::vector<Case> cases = {
      {"GIF89a", 0xF7, 9, 49, true, 256, 1.0F},
      {"GIF87a", 0xF7, 9, 49, true, 256, 0.0F},
      {"GIF89a", 0x80, 1, 0, true, 2, 0.0F},
      {"GIF89a", 0x82, 1, 255, true, 8, 270 / 64.0F},
      {"GIF89a", 0x77, 9, 1, false, 0, 16 / 64.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version << " packed " << int{c.packed});
    // A file without a global table leaves backgroundIndex as it was, so without a fresh start the
    // last case would still see the 1 of the case before.
    Boot();
    GifBuilder gif;
    gif.Header(c.version).Screen(321, 654, c.packed, c.background, c.aspect);
    if (c.hasTable) gif.Table(Palette(256, Rgb{1, 2, 3}), (c.packed & 7) + 1);
    gif.Byte(0x3B);
    Start(gif.Data());
    EXPECT_EQ(gifPicture.pictureWidth, 321);
    EXPECT_EQ(gifPicture.pictureHeight, 654);
    EXPECT_EQ(gifPicture.hasGlobalTable, c.hasTable);
    EXPECT_EQ(gifPicture.colorCount, c.colorCount);
    EXPECT_EQ(gifPicture.backgroundIndex, c.hasTable ? c.background : 0);
    EXPECT_EQ(gifPicture.pixelAspect, c.pixelAspect);
    EXPECT_EQ(Readbyte(), 0x3B);  // exactly the table was read
  }
}

TEST_F(StreamTest, GraphicControlFields) {
  struct Case {
    uint8_t packed, delayLow, delayHigh, index;
    int disposal;
    unsigned delay;
    bool transparent;
  };
  // Disposal is bits 2 to 4 of packed and transparency bit 0: 0x0D = 1101 binary gives 3 and true.
  // The delay is stored low byte first, so 0x01, 0x02 gives 0x0201 = 513.
  for (const Case& c : {Case{0x0D, 0xC8, 0x00, 7, 3, 200, true}, Case{0x1C, 0xFF, 0xFF, 255, 7, 65535, false},
                        Case{0x08, 0x01, 0x02, 0, 2, 513, false}}) {
    SCOPED_TRACE(int{c.packed});
    // Readextension starts at the label, after the 0x21 introducer, so the bytes begin with 0xF9.
    Start(GifBuilder().Header().Screen(1, 1).Bytes({0xF9, 4, c.packed, c.delayLow, c.delayHigh, c.index, 0, 0x3B}).Data());
    Readextension();
    EXPECT_EQ(graphicControl.disposalMethod, c.disposal);
    EXPECT_EQ(graphicControl.delayTime, c.delay);
    EXPECT_EQ(graphicControl.transparentFlag, c.transparent);
    EXPECT_EQ(graphicControl.transparentIndex, c.index);
    EXPECT_EQ(Readbyte(), 0x3B);
  }
}

TEST_F(StreamTest, OtherExtensionsArePassedOver) {
  const std::string full(255, 'x');
  std::vector<std::string> many(1000, full);
  struct Case {
    const char* what;
    uint8_t label;
    std::vector<std::string> blocks;
  };
  // The application block gives its length explicitly because it contains zero bytes, which would
  // end a plain literal after its first character.
  const std::vector<Case> cases = {
      {"comment of 1000 full sub-blocks", 0xFE, many},
      {"empty comment", 0xFE, {}},
      {"plain text", 0x01, {std::string(12, 'p'), "hello"}},
      {"application", 0xFF, {"NETSCAPE2.0", std::string("\x01\x00\x00", 3)}},
      {"label 0", 0x00, {"a"}},
      {"label 7F", 0x7F, {"abc", "de"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GifBuilder gif;
    gif.Header().ScreenWithTable(4, 4, grey).Extension(c.label, c.blocks);
    Whiteimage(gif).Trailer();
    Show(gif.Data(), vga256Mode);
    EXPECT_TRUE(Whiteshown());
  }
}

TEST_F(StreamTest, TheBlockLoopSkipsZerosAndStopsAtAnythingElse) {
  {
    SCOPED_TRACE("a megabyte of zero bytes before the image");
    GifBuilder gif;
    gif.Header().ScreenWithTable(4, 4, grey).Bytes(std::vector<uint8_t>(1 << 20, 0));
    Whiteimage(gif).Trailer();
    Show(gif.Data(), vga256Mode);
    EXPECT_TRUE(Whiteshown());
  }
  // A valid image follows each of these bytes, so its absence shows that the loop stopped at the
  // byte instead of searching on for 0x2C.
  for (uint8_t introducer : std::vector<uint8_t>{0x3B, 0x2B, 0xFF, 0x01}) {
    SCOPED_TRACE(int{introducer});
    GifBuilder gif;
    gif.Header().ScreenWithTable(4, 4, grey).Byte(introducer);
    Whiteimage(gif).Trailer();
    host_.tones = 0;
    Show(gif.Data(), vga256Mode);
    EXPECT_TRUE(Inscreen());
    EXPECT_FALSE(Whiteshown());
    EXPECT_EQ(host_.tones, 1U);
  }
}

// Files cut off anywhere end the picture at the cut: what was drawn stays, the tone
// sounds and a key returns.
TEST_F(StreamTest, CutOffFilesDrawWhatTheyHold) {
  GifBuilder whole;
  whole.Header().ScreenWithTable(4, 4, grey).Control(0, 0, false, 0);
  whole.Extension(0xFE, {"a comment"});
  whole.Image(0, 0, 4, 4, Tableflag(2)).Table(grey, 2);  // every kind of structure is there
  const size_t rasterStart = whole.Data().size();
  whole.Raster(2, LzwEncode(std::vector<uint8_t>(16, 3), 2));
  const size_t rasterEnd = whole.Data().size() - 1;  // before its terminator
  whole.Trailer();
  const std::vector<uint8_t>& bytes = whole.Data();
  // Six bytes hold the whole signature and version; a shorter file would be refused for its header
  // and stay in text mode.
  for (size_t length = 6; length <= bytes.size(); ++length) {
    SCOPED_TRACE(length);
    host_.tones = 0;
    Show(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)), vga256Mode);
    EXPECT_TRUE(Inscreen());
    EXPECT_EQ(host_.tones, 1U);
    // Up to rasterStart + 1 at most the code size byte has arrived, but no pixel data. From
    // rasterEnd on only the terminator and the trailer can be missing. Lengths in between may or
    // may not reach the probed pixel, so nothing is asserted about it.
    if (length <= rasterStart + 1) {
      EXPECT_FALSE(Whiteshown());
    } else if (length >= rasterEnd) {
      EXPECT_TRUE(Whiteshown());
    }
  }
}

TEST_F(StreamTest, ADescriptorCutShortWithoutAnyTableIsFatal) {
  // Only three of the nine descriptor bytes follow the introducer. With a global table such a cut
  // ends the picture quietly, as in CutOffFilesDrawWhatTheyHold; without one it is a fatal error.
  Openpicture(GifBuilder().Header().Screen(4, 4).Bytes({0x2C, 0, 0, 0}).Data());
  VideoType = vga256Mode.videoType;
  ExpectFatal(machine_.get(), "no colormap present for image", [] { Showgif(); });
}

TEST_F(StreamTest, ImagesWithoutAnyColourTableAreFatal) {
  {
    SCOPED_TRACE("no table at all");
    GifBuilder gif;
    gif.Header().Screen(4, 4);
    Whiteimage(gif).Trailer();
    Openpicture(gif.Data());
    VideoType = VGA256;
    ExpectFatal(machine_.get(), "no colormap present for image", [] { Showgif(); });
  }
  {
    // A local table serves its own image only; the second image does not fall back on it.
    SCOPED_TRACE("a local table on the first image only");
    Boot();
    GifBuilder gif;
    gif.Header().Screen(4, 4).Image(0, 0, 4, 4, Tableflag(2)).Table(grey, 2);
    gif.Raster(2, LzwEncode(std::vector<uint8_t>(16, 3), 2));
    Whiteimage(gif).Trailer();
    Openpicture(gif.Data());
    VideoType = VGA256;
    ExpectFatal(machine_.get(), "no colormap present for image", [] { Showgif(); });
  }
}

TEST_F(StreamTest, AGraphicControlWithAShortBlockSizeSwallowsTheNextBytes) {
  // 21 F9 02 pp dd 00: six bytes are read whatever the size says, so the image
  // introducer is taken as the transparent index and the picture then ends silently.
  GifBuilder gif;
  // After the label the six bytes are 02 00 05 00, then 2C and the low byte of the left position.
  // The rest of the position, 00 00 00, is skipped as zeros, and the width's low byte 04 ends the
  // block loop.
  gif.Header().ScreenWithTable(4, 4, grey).Bytes({0x21, 0xF9, 2, 0, 5, 0});
  Whiteimage(gif).Trailer();
  Show(gif.Data(), vga256Mode);
  EXPECT_TRUE(Inscreen());
  EXPECT_FALSE(Whiteshown());
}

TEST_F(StreamTest, SubBlocksAfterAGraphicControlEndThePicture) {
  // The extension's six bytes are read; the length byte of an extra sub-block is then
  // taken as a block introducer, which ends the picture without a word.
  GifBuilder gif;
  gif.Header().ScreenWithTable(4, 4, grey).Bytes({0x21, 0xF9, 4, 0, 0, 0, 0, 0, 3, 'a', 'b', 'c', 0});
  Whiteimage(gif).Trailer();
  host_.messages.clear();
  Show(gif.Data(), vga256Mode);
  EXPECT_TRUE(Inscreen());
  EXPECT_FALSE(Whiteshown());
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(StreamTest, AFileWithoutGlobalTableKeepsTheLastFilesCountAndBackground) {
  GifBuilder first;
  // The values 256 and 77 differ from the 4 colours of the second file's local table and from a
  // zeroed state, so finding them afterwards shows that they were carried over.
  first.Header().ScreenWithTable(4, 4, Palette(256, Rgb{9, 9, 9}), 77);
  Whiteimage(first).Trailer();
  Show(first.Data(), vga256Mode);
  GifBuilder second;
  second.Header().Screen(4, 4).Image(0, 0, 4, 4, Tableflag(2)).Table(grey, 2);
  second.Raster(2, LzwEncode(std::vector<uint8_t>(16, 3), 2)).Trailer();
  VideoType = AUTODETECT;
  Boot(pc::AdapterKind::vga);
  // A new machine, but the same program state: carry the first file's values over.
  Show(first.Data(), vga256Mode);
  VideoType = AUTODETECT;
  Openpicture(second.Data());
  Showgif();
  Closepicture();
  EXPECT_EQ(gifPicture.pictureColors, 256);  // the count of the table read last
  EXPECT_EQ(gifPicture.backgroundIndex, 77);
  EXPECT_TRUE(Whiteshown() || !Screen().text);
}

TEST_F(StreamTest, ThousandsOfImagesLeaveNothingAllocated) {
  GifBuilder gif;
  gif.Header().Screen(320, 200);
  for (int i = 0; i < 3000; ++i) {
    // Image i is one pixel and uses the disposal methods 0 to 3 in turn. Its pixel has index 1
    // while the transparent index is 0, so transparency never hides it.
    gif.Control(i % 4, 0, i % 2 == 0, 0).Image(static_cast<uint16_t>(i % 320), static_cast<uint16_t>(i % 200), 1, 1, Tableflag(1));
    gif.Table({{0, 0, 0}, {255, 255, 255}}, 1).Raster(2, LzwEncode({1}, 2));
  }
  gif.Trailer();
  Show(gif.Data(), vga256Mode);
  EXPECT_EQ(machine_->Heap().BlockCount(), 0U);
  // 2997 % 4 = 1, and the pixel is (117, 197); the two later images lie at (118, 198) and (119,
  // 199) and do not touch it.
  EXPECT_EQ(Screenpixel(Screen(), 2997 % 320, 2997 % 200), (Pixel{63, 63, 63}));  // disposal 1: kept
}

TEST_F(StreamTest, TheLastOfTwoGraphicControlsWinsAndOneWithoutImageCarriesToTheNextFile) {
  GifBuilder first;
  // The two controls differ in every field, so the values left afterwards come from the second;
  // with no image in the file nothing consumes them.
  first.Header().ScreenWithTable(4, 4, grey).Control(3, 7, true, 2).Control(2, 9, false, 1).Trailer();
  Show(first.Data(), vga256Mode);
  EXPECT_EQ(graphicControl.disposalMethod, 2);
  EXPECT_EQ(graphicControl.delayTime, 9);
  GifBuilder second;
  second.Header().ScreenWithTable(4, 4, grey);
  Whiteimage(second).Trailer();
  // Without this the wait for the first file's tone would be counted too.
  host_.sleptMs = 0;
  Show(second.Data(), vga256Mode);
  EXPECT_EQ(host_.sleptMs, 90U + toneMs);              // the first file's delay
  EXPECT_FALSE(Whiteshown());                          // and its disposal 2 (background 0)
  EXPECT_EQ(graphicControl.disposalMethod, 0);         // consumed by the image
  EXPECT_EQ(graphicControl.delayTime, 0);
}

}  // namespace
}  // namespace giftest
