// Whole pictures shown on the emulated screen, checked pixel by pixel against what the
// pictures' own indices and colour tables say the screen must show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "gif/fatal_check.h"
#include "gif/gif_fixture.h"
#include "gif/stream.h"
#include "support/gif_builder.h"
#include "support/gif_encoder.h"
#include "support/photo.h"

namespace giftest {
namespace {

// The sixteen colours an EGA shows exactly, black first (so that no exchange of the
// darkest colour moves anything).
const Palette egaColours = {{0, 0, 0},       {0, 0, 170},     {0, 170, 0},    {0, 170, 170},
                            {170, 0, 0},     {170, 0, 170},   {170, 85, 0},   {170, 170, 170},
                            {85, 85, 85},    {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
                            {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};

Pixel Colour(const Rgb& rgb) { return Dacpixel(rgb.red, rgb.green, rgb.blue); }
// What a 16-colour mode shows of a colour: the top two bits of each component.
Pixel Egacolour(const Rgb& rgb) {
  const auto level = [](uint8_t c) { return static_cast<uint8_t>((c >> 6) * 85); };
  return Colour({level(rgb.red), level(rgb.green), level(rgb.blue)});
}
const Pixel black{0, 0, 0};

// A 320 x 200 logical screen in the EGA colours with this background, without images.
Picture Egascreen(uint8_t background) {
  Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.globalTable = egaColours;
  picture.background = background;
  return picture;
}

// The same screen filled by a photo-like first image in the EGA colours.
Picture Egaphoto(uint8_t background) {
  Picture picture = Egascreen(background);
  picture.frames = Photopicture(320, 200, 4).frames;
  return picture;
}

class DisplayTest : public MachineTest {
 protected:
  // Every screen pixel against the expectation; reports the first few differences.
  void ExpectScreen(const std::function<Pixel(int x, int y)>& expected) {
    const pc::ScanOut screen = Screen();
    ASSERT_FALSE(screen.text);
    int wrong = 0;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        const Pixel want = expected(x, y);
        const Pixel got = Screenpixel(screen, x, y);
        if (got != want && ++wrong <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": got " << ::testing::PrintToString(got) << " want "
                        << ::testing::PrintToString(want);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  static Pixel At(const Frame& frame, const Palette& table, int x, int y, bool sixteen = false) {
    const Rgb& rgb = table[frame.indices[static_cast<size_t>(y) * frame.width + static_cast<size_t>(x)]];
    return sixteen ? Egacolour(rgb) : Colour(rgb);
  }
};

// A picture the size of the mode, one-to-one on the screen, in each display mode.
TEST_F(DisplayTest, EveryModeShowsThePictureOneToOne) {
  struct Case {
    const Mode* mode;
    int bits;
    bool interlaced;
  };
  const std::vector<Case> cases = {{&egaMode, 4, false},    {&vga16Mode, 4, true},  {&vga256Mode, 8, false},
                                   {&vga256Mode, 8, true},  {&vga256xMode, 8, false}, {&vga256xMode, 6, true},
                                   {&svgaMode, 8, false},   {&svgaMode, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mode->name << " bits " << c.bits << (c.interlaced ? " interlaced" : ""));
    Picture picture = Photopicture(static_cast<uint16_t>(c.mode->width), static_cast<uint16_t>(c.mode->height),
                                   c.bits, c.interlaced);
    const bool sixteen = c.bits == 4;
    if (sixteen) picture.globalTable = egaColours;
    Show(EncodeGif(picture), *c.mode);
    EXPECT_EQ(VideoType, c.mode->videoType == VGA16 ? VGA16 : c.mode->videoType);
    ExpectScreen([&](int x, int y) { return At(picture.frames[0], picture.globalTable, x, y, sixteen); });
  }
}

TEST_F(DisplayTest, OnePixelPicturesInEveryMode) {
  for (const Mode* mode : {&egaMode, &vga16Mode, &vga256Mode, &vga256xMode, &svgaMode}) {
    SCOPED_TRACE(mode->name);
    Picture picture;
    picture.width = picture.height = 1;
    picture.globalTable = {{0, 0, 0}, {255, 255, 255}};
    picture.frames.push_back(Frame{0, 0, 1, 1, {1}, {}});
    Show(EncodeGif(picture), *mode);
    // A square picture: full height, three quarters of the width, centred.
    const pc::ScanOut screen = Screen();
    EXPECT_EQ(Screenpixel(screen, screen.width / 2, screen.height / 2), (Pixel{63, 63, 63}));
    EXPECT_EQ(Screenpixel(screen, 0, 0), black);
  }
}

// Several images: each with its own table reloads the palette, so the whole screen ends
// up showing every pixel's index through the last image's table.
TEST_F(DisplayTest, ImagesWithLocalTablesDrawOverEachOther) {
  Picture picture = Photopicture(320, 200, 8);
  Frame second{100, 50, 64, 40, Photolike(64, 40, 8, 7), {}};
  second.interlaced = true;
  second.localTable = Sunsetpalette(8);
  for (Rgb& rgb : second.localTable) rgb.green = static_cast<uint8_t>(255 - rgb.green);
  second.localTable[0] = {0, 0, 0};
  picture.frames.push_back(second);
  Show(EncodeGif(picture), vga256Mode);
  ExpectScreen([&](int x, int y) {
    const bool inside = x >= 100 && x < 164 && y >= 50 && y < 90;
    return inside ? At(second, second.localTable, x - 100, y - 50) : At(picture.frames[0], second.localTable, x, y);
  });
}

// A file without a global table whose one image has a 32-entry local table: black in
// entries 0 .. 15, the fixed palette's colours in 16 .. 31, which the pixels use. The
// 16-colour modes show the pixels' own colours, not the black of the first entries.
TEST_F(DisplayTest, ALocalTableLargerThanTheModeShowsItsColoursInSixteenColours) {
  Palette local(16, Rgb{0, 0, 0});
  for (const auto& colour : fixedColors16) local.push_back({colour[0], colour[1], colour[2]});
  for (const Mode* mode : {&egaMode, &vga16Mode}) {
    SCOPED_TRACE(mode->name);
    Picture picture;
    picture.width = static_cast<uint16_t>(mode->width);
    picture.height = static_cast<uint16_t>(mode->height);
    Frame frame{0, 0, picture.width, picture.height, {}, local};
    frame.indices.resize(static_cast<size_t>(picture.width) * picture.height);
    for (size_t i = 0; i < frame.indices.size(); ++i) {
      frame.indices[i] = static_cast<uint8_t>(16 + (i % picture.width) * 16 / picture.width);
    }
    picture.frames.push_back(frame);
    Show(EncodeGif(picture), *mode);
    ExpectScreen([&](int x, int y) { return At(picture.frames[0], local, x, y); });
  }
}

TEST_F(DisplayTest, TransparentPixelsKeepTheBackgroundFill) {
  // A 320 x 200 logical screen with a centred image that leaves margins on all sides:
  // the whole screen is painted in background colour 5 first.
  Picture picture = Egascreen(5);
  Frame frame{100, 60, 120, 80, Photolike(120, 80, 4, 3), {}};
  for (size_t i = 0; i < frame.indices.size(); i += 3) frame.indices[i] = 9;  // transparent
  frame.transparent = true;
  frame.transparentIndex = 9;
  picture.frames.push_back(frame);
  Show(EncodeGif(picture), vga256Mode);
  ExpectScreen([&](int x, int y) {
    const bool inside = x >= 100 && x < 220 && y >= 60 && y < 140;
    if (!inside) return Colour(egaColours[5]);
    const uint8_t index = frame.indices[static_cast<size_t>(y - 60) * 120 + static_cast<size_t>(x - 100)];
    return Colour(egaColours[index == 9 ? 5 : index]);
  });
}

// A frame scaled up whose transparent pixels come in runs of every length, over a first
// frame, shows what one frame made of both shows: in every mode, with the effects that
// make a screen row depend on its row.
TEST_F(DisplayTest, TransparentRunsOfAScaledFrameKeepTheScreenInEveryMode) {
  constexpr uint16_t width = 40, height = 25;
  constexpr uint8_t transparent = 9;
  Picture animation = Egascreen(0);
  animation.width = width;
  animation.height = height;
  const std::vector<uint8_t> under = Photolike(width, height, 4, 5);
  Frame over{0, 0, width, height, Photolike(width, height, 4, 6), {}};
  for (size_t i = 0; i < over.indices.size(); ++i) {
    if ((i * 7 + i / width) % 11 < i % 5) over.indices[i] = transparent;
  }
  over.transparent = true;
  over.transparentIndex = transparent;
  animation.frames = {Frame{0, 0, width, height, under, {}}, over};
  Picture composite = animation;
  composite.frames = {Frame{0, 0, width, height, over.indices, {}}};
  for (size_t i = 0; i < under.size(); ++i) {
    if (over.indices[i] == transparent) composite.frames[0].indices[i] = under[i];
  }
  const std::pair<const char*, void (*)(ViewSettings&)> effects[] = {
      {"plain", [](ViewSettings&) {}},
      {"ordered dither", [](ViewSettings& s) { s.orderedDither = 64; }},
      {"random dither", [](ViewSettings& s) { s.randomDither = 48; }},
      {"halftone", [](ViewSettings& s) { s.halftone = 1; }},
  };
  for (const Mode* mode : {&egaMode, &vga16Mode, &vga256Mode, &vga256xMode, &svgaMode}) {
    for (const auto& [name, set] : effects) {
      SCOPED_TRACE(::testing::Message() << mode->name << ", " << name);
      viewSettings = ViewSettings{};
      set(viewSettings);
      Show(EncodeGif(composite), *mode);
      const pc::ScanOut expected = Screen();
      viewSettings = ViewSettings{};
      set(viewSettings);
      Show(EncodeGif(animation), *mode);
      EXPECT_EQ(Screen().rgb, expected.rgb);
    }
  }
}

TEST_F(DisplayTest, NoFillWithoutMarginsOnAllSidesOrWithBackgroundZero) {
  struct Case {
    const char* what;
    uint16_t left, top;
    uint8_t background;
  };
  for (const Case& c : {Case{"touches the left edge", 0, 60, 5}, Case{"background 0", 100, 60, 0}}) {
    SCOPED_TRACE(c.what);
    Picture picture = Egascreen(c.background);
    picture.frames.push_back(Frame{c.left, c.top, 20, 20, Flatcolour(20, 20, 15), {}});
    Show(EncodeGif(picture), vga256Mode);
    EXPECT_EQ(Screenpixel(Screen(), 319, 199), black);
    EXPECT_EQ(Screenpixel(Screen(), c.left + 5, c.top + 5), Colour(egaColours[15]));
  }
}

TEST_F(DisplayTest, DisposalRestoresOrClearsTheImageArea) {
  // A full first image, then a 50 x 30 image at (0, 10) that is disposed of; it touches
  // the left edge, so no background fill comes first.
  for (int disposal : {0, 1, 2, 3, 4, 7}) {
    SCOPED_TRACE(disposal);
    Picture picture = Egaphoto(12);
    Frame top{0, 10, 50, 30, Flatcolour(50, 30, 14), {}};
    top.disposal = disposal;
    picture.frames.push_back(top);
    Show(EncodeGif(picture), vga256Mode);
    ExpectScreen([&](int x, int y) {
      const bool inside = x < 50 && y >= 10 && y < 40;
      if (inside && disposal == 2) return Colour(egaColours[12]);
      if (inside && disposal != 3) return Colour(egaColours[14]);
      return At(picture.frames[0], egaColours, x, y);
    });
  }
}

TEST_F(DisplayTest, DisposalOfAnImagePartlyOffTheScreenTouchesOnlyItsVisiblePart) {
  for (int disposal : {2, 3}) {
    SCOPED_TRACE(disposal);
    Picture picture = Egaphoto(1);
    Frame corner{300, 180, 100, 100, Flatcolour(100, 100, 14), {}};
    corner.disposal = disposal;
    picture.frames.push_back(corner);
    Frame outside{400, 300, 10, 10, Flatcolour(10, 10, 14), {}};  // no screen row or column at all
    outside.disposal = 3;
    picture.frames.push_back(outside);
    Show(EncodeGif(picture), vga256Mode);
    ExpectScreen([&](int x, int y) {
      if (x >= 300 && y >= 180 && disposal == 2) return Colour(egaColours[1]);
      return At(picture.frames[0], egaColours, x, y);
    });
  }
}

TEST_F(DisplayTest, DisposalThreeWithoutMemoryForTheSaveAreaLeavesTheImage) {
  // 60 KB of far heap: the row buffer and code table fit, 320 x 200 bytes do not.
  Boot(vga256Mode.adapter, 60);
  Picture picture = Egaphoto(0);
  picture.frames[0].disposal = 3;
  Show(EncodeGif(picture), vga256Mode);
  ExpectScreen([&](int x, int y) { return At(picture.frames[0], egaColours, x, y); });
}

TEST_F(DisplayTest, AKeyDuringDecodingStopsTheDisplay) {
  Picture picture = Photopicture(320, 200, 8);
  picture.frames.push_back(Frame{0, 0, 320, 200, Flatcolour(320, 200, 200), {}});
  host_.PressAtPoll(20, spaceKey);
  host_.blockingReads = 0;
  Show(EncodeGif(picture), vga256Mode);
  // The top rows of the first image are drawn, the bottom rows are not, the second image
  // never is; the final key wait takes the key that stopped the decoding.
  const pc::ScanOut screen = Screen();
  EXPECT_EQ(Screenpixel(screen, 10, 0), At(picture.frames[0], picture.globalTable, 10, 0));
  EXPECT_EQ(Screenpixel(screen, 10, 199), Colour(picture.globalTable[0]));  // as the mode set left it
  EXPECT_EQ(host_.blockingReads, 0U);
}

TEST_F(DisplayTest, KeysCutDelaysShortAndTheImagesGoOn) {
  Picture picture = Animation(320, 200, 4, 65535);
  // An extended key: its first code ends the first delay; its second code, still
  // waiting, stops the decoding of the next image at its first sub-block.
  // The third image's delay then reads that second code at its first step.
  host_.sleptMs = 0;
  host_.PressAfterSleep(40, f1Key);
  host_.blockingReads = 0;
  Show(EncodeGif(picture), vga256Mode);
  EXPECT_EQ(host_.sleptMs, 40U + 10U + 30U);  // four steps, one step, and the tone
  EXPECT_EQ(host_.blockingReads, 1U);   // the final key wait needs a new key

  // Plain keys: each delay ends at its first step, every image is shown.
  Boot();
  host_.sleptMs = 0;
  for (int i = 1; i <= 3; ++i) host_.PressAfterSleep(10U * static_cast<uint32_t>(i), spaceKey);
  Show(EncodeGif(picture), vga256Mode);
  EXPECT_EQ(host_.sleptMs, 30U + 30U);
  const Frame& last = picture.frames.back();
  // Its disposal (1 + 3 % 3 = 1) leaves it; the transparent corner shows the frames below.
  EXPECT_EQ(Screenpixel(Screen(), last.left + last.width - 1, last.top + last.height - 1),
            At(last, picture.globalTable, last.width - 1, last.height - 1));
}

TEST_F(DisplayTest, TheInformationLineOffersToCancel) {
  const std::vector<uint8_t> gif = EncodeGif(Photopicture(64, 48, 8));
  viewSettings.information = 1;
  host_.blockingKeys = {pc::Keyboard::escape};
  Show(gif, vga256Mode);
  EXPECT_TRUE(Screen().text);
  ASSERT_FALSE(host_.messages.empty());
  EXPECT_EQ(host_.messages[0], " GIF image 64 x 48 256 colors");

  host_.messages.clear();
  host_.blockingKeys = {f1Key, spaceKey};
  viewSettings.information = 1;
  Show(gif, vga256Mode);
  EXPECT_FALSE(Screen().text);
  EXPECT_TRUE(host_.blockingKeys.empty());  // both keys were read; the second ended the picture
}

TEST_F(DisplayTest, ScaleAndOffsetsMoveThePicture) {
  // 640 x 480 in the 640 x 480 mode; only the column matters (vertical stripes).
  Picture picture = Photopicture(640, 480, 8);
  std::vector<uint8_t>& indices = picture.frames[0].indices;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) indices[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)] = static_cast<uint8_t>(x / 3);
  }
  const auto stripe = [&](int column) { return Colour(picture.globalTable[static_cast<size_t>(column / 3)]); };
  const Pixel blank = Colour(picture.globalTable[0]);  // hardware colour 0, as the mode set left the screen
  {
    SCOPED_TRACE("50 %: columns 159..479 show every other picture column");
    viewSettings.scaleFactor = 50;
    viewSettings.xOffset = 100;
    Show(EncodeGif(picture), svgaMode);
    ExpectScreen([&](int x, int y) {
      if (x < 159 || x > 479 || y < 119 || y > 359) return blank;
      return stripe(2 * (x - 159));
    });
  }
  {
    SCOPED_TRACE("200 % and xOffset 100: the right quarter on the left half");
    Resetsettings();
    viewSettings.scaleFactor = 200;
    viewSettings.xOffset = 100;
    Show(EncodeGif(picture), svgaMode);
    ExpectScreen([&](int x, int) { return x > 319 ? blank : stripe(480 + x / 2); });
  }
}

TEST_F(DisplayTest, AspectRatioMakesThePictureSquare) {
  Picture picture = Photopicture(640, 480, 8);
  viewSettings.aspectRatio = 1.0F;
  Show(EncodeGif(picture), svgaMode);
  // 481 columns, 79..559, for 640 picture columns.
  const pc::ScanOut screen = Screen();
  const Pixel blank = Colour(picture.globalTable[0]);
  EXPECT_EQ(Screenpixel(screen, 78, 240), blank);
  EXPECT_EQ(Screenpixel(screen, 560, 240), blank);
  EXPECT_EQ(Screenpixel(screen, 79, 0), At(picture.frames[0], picture.globalTable, 0, 0));
  EXPECT_EQ(Screenpixel(screen, 559, 479), At(picture.frames[0], picture.globalTable, 639, 479));
}

TEST_F(DisplayTest, OddImagesDrawNothingAndTheFileGoesOn) {
  // Each odd image comes before a small white image at the centre, which must show.
  struct Case {
    const char* what;
    Frame frame;
  };
  const std::vector<Case> cases = {
      {"0 wide", Frame{0, 0, 0, 10, {}, {}}},
      {"0 high, interlaced", Frame{0, 0, 10, 0, {}, {}, true, 0, 0, false, 0}},
      {"right of the logical screen", Frame{400, 0, 10, 10, Flatcolour(10, 10, 1), {}}},
      {"below the logical screen", Frame{0, 300, 10, 10, Flatcolour(10, 10, 1), {}}},
      {"right edge wrapping past 65535", Frame{65000, 0, 1000, 2, Flatcolour(1000, 2, 1), {}}},
      {"bottom edge wrapping past 65535", Frame{0, 65000, 3, 1000, Flatcolour(3, 1000, 1), {}, true, 0, 0, false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture;
    picture.width = 320;
    picture.height = 200;
    picture.globalTable = egaColours;
    picture.frames.push_back(c.frame);
    picture.frames.push_back(Frame{150, 90, 20, 20, Flatcolour(20, 20, 15), {}});
    Show(EncodeGif(picture), vga256Mode);
    ExpectScreen([&](int x, int y) {
      return x >= 150 && x < 170 && y >= 90 && y < 110 ? Colour(egaColours[15]) : black;
    });
  }
}

TEST_F(DisplayTest, ALogicalScreenWithoutWidthOrHeightTakesTheWindowsShape) {
  // No shape to keep: the window's is taken. In the direction without size every screen
  // position maps to picture position 0; in the other (640 columns or 480 rows on the
  // 320 x 200 screen) only the first screen position shows the image's first pixel.
  for (auto [width, height] : {std::pair{0, 0}, std::pair{0, 480}, std::pair{640, 0}}) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    GifBuilder gif;
    gif.Header().ScreenWithTable(static_cast<uint16_t>(width), static_cast<uint16_t>(height), egaColours);
    gif.Image(0, 0, 2, 2).Raster(4, LzwEncode({15, 1, 2, 3}, 4)).Trailer();
    Show(gif.Data(), vga256Mode);
    ExpectScreen([&](int x, int y) {
      const bool shown = (width == 0 || x == 0) && (height == 0 || y == 0);
      return shown ? Colour(egaColours[15]) : black;
    });
  }
}

TEST_F(DisplayTest, AHugeImageOnASmallScreenIsClipped) {
  // 65535 x 65535 at (0, 0): a 64 KB row buffer and a 128 KB interleave table; the data
  // holds only a few rows.
  Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.globalTable = egaColours;
  GifBuilder gif;
  gif.Header().ScreenWithTable(320, 200, egaColours).Image(0, 0, 65535, 65535, interlaceFlag);
  gif.Raster(4, LzwEncode(Flatcolour(65535, 3, 15), 4)).Trailer();
  Show(gif.Data(), vga256Mode);
  const pc::ScanOut screen = Screen();
  EXPECT_EQ(Screenpixel(screen, 5, 0), Colour(egaColours[15]));    // row 0
  EXPECT_EQ(Screenpixel(screen, 5, 8), Colour(egaColours[15]));    // row 8, second in the data
  EXPECT_EQ(Screenpixel(screen, 5, 1), black);
}

TEST_F(DisplayTest, IndicesBeyondTheTableDrawWithoutFault) {
  GifBuilder gif;
  gif.Header().ScreenWithTable(4, 4, {{0, 0, 0}, {255, 255, 255}}, 200);
  gif.Control(2, 0, true, 250).Image(0, 0, 4, 4).Raster(8, LzwEncode({200, 255, 1, 0, 250, 3, 2, 1, 9, 9, 9, 9, 0, 0, 0, 0}, 8));
  gif.Trailer();
  Show(gif.Data(), vga256Mode);
  Show(gif.Data(), vga16Mode);
  Show(gif.Data(), egaMode);
}

TEST_F(DisplayTest, ATallLogicalScreenNeverReadsBeyondTheRowMap) {
  Picture picture;
  picture.width = 100;
  picture.height = 30000;
  picture.globalTable = egaColours;
  picture.frames.push_back(Frame{0, 20000, 100, 50, Flatcolour(100, 50, 15), {}});
  Show(EncodeGif(picture), vga256Mode);
  EXPECT_FALSE(Screen().text);
}

class DisplayFatalTest : public DisplayTest {
 protected:
  void ExpectFatalShow(const std::vector<uint8_t>& gif, const std::string& message) {
    VideoType = VGA256;
    Openpicture(gif);
    ExpectFatal(machine_.get(), message, [] { Showgif(); });
  }
};

TEST_F(DisplayFatalTest, MemoryShortagesEndTheProgram) {
  struct Case {
    const char* message;
    uint32_t heapKB;
    uint16_t width, height;
    bool interlaced;
  };
  const std::vector<Case> cases = {
      {"not enough memory for image", 20, 30000, 1, false},
      {"not enough memory for GIF interleave table", 20, 10, 30000, true},
      {"not enough memory for GIF code table", 10, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Boot(pc::AdapterKind::vga, c.heapKB);
    GifBuilder gif;
    gif.Header().ScreenWithTable(10, 10, egaColours).Image(0, 0, c.width, c.height, c.interlaced ? interlaceFlag : 0);
    gif.Raster(4, LzwEncode(Flatcolour(10, 1, 3), 4)).Trailer();
    ExpectFatalShow(gif.Data(), c.message);
  }
}

TEST_F(DisplayFatalTest, AnIllegalCodeEndsTheProgramFromGraphics) {
  GifBuilder gif;
  gif.Header().ScreenWithTable(10, 10, egaColours).Image(0, 0, 10, 10);
  gif.Raster(4, CodeWriter().Put({16, 1, 2, 30}, 5).Bytes()).Trailer();
  ExpectFatalShow(gif.Data(), "illegal code in GIF raster data");
}

}  // namespace
}  // namespace giftest
