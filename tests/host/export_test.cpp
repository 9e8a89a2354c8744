// --export end to end: the PNG is the picture's last screen, the GIF every screen the
// viewer waited on with the time it waited (decoded by giflib and compared with the
// snapshots of the same screens), and a run that fails leaves no file behind.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/gif_builder.h"
#include "support/gif_encoder.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"
#include "test_pictures.h"
#include "velmo_process.h"

namespace {

using frontend_test::Outcome;
using frontend_test::RunVelmo;
using testing_support::ReadPng;
using testing_support::RgbImage;
using testing_support::TemporaryDirectory;

// Built from the iterators, so zero bytes inside a GIF are kept and the length is that of the
// vector.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// 320 x 200 of four colours: a red screen for 0.2 s, a green rectangle on it for 0.35 s, a
// blue screen never waited on, then a white square for 0.15 s that stays.
giftest::Picture Animation() {
  giftest::Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.globalTable = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  // Makes a one-colour image: each pixel holds the same index into the global table, and delay is
  // in hundredths of a second, so 35 is 0.35 s.
  auto frame = [](uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t colour, uint16_t delay) {
    giftest::Frame result{left, top, width, height, {}, {}, false};
    // The cast comes before the multiplication: two uint16_t values would otherwise be multiplied
    // as int, which 65535 x 65535 overflows.
    result.indices.assign(static_cast<size_t>(width) * height, colour);
    // Disposal 1 leaves an image in place, so each later one is drawn over what is there.
    // DecodeAnimation composes frames by the same rule.
    result.disposal = 1;
    result.delay = delay;
    return result;
  };
  // The third image has delay 0, so its blue screen is never held. The white square covers only
  // 100 x 100 of it, so the last screen is white on blue and still shows whether the blue image
  // was drawn. An export should have three frames, with delays 20, 35 and 15.
  picture.frames = {frame(0, 0, 320, 200, 0, 20), frame(80, 50, 160, 100, 1, 35), frame(0, 0, 320, 200, 2, 0),
                    frame(0, 0, 100, 100, 3, 15)};
  return picture;
}

// Used for both sides of the comparison: frames read from an exported GIF, and expected ones built
// from snapshots with their delay written by hand.
struct DecodedFrame {
  RgbImage screen;  // the whole screen once the frame is drawn
  int delay = 0;    // hundredths of a second
};

// Every frame of a GIF composed onto the screen, as a viewer that keeps each frame shows it.
std::vector<DecodedFrame> DecodeAnimation(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  std::vector<DecodedFrame> frames;
  // A file that cannot be opened or read through is recorded as a failure and gives an empty list,
  // so the caller must check the size before it indexes.
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << path << " does not decode";
    // A failed DGifSlurp leaves the file open, so it is closed here too; after a failed open there
    // is nothing to close.
    if (gif != nullptr) DGifCloseFile(gif, &error);
    return frames;
  }
  // The screen starts black and lives outside the loop, because an image may cover only part of it
  // and the rest must come from the images before.
  RgbImage screen{gif->SWidth, gif->SHeight, std::vector<uint8_t>(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3)};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& area = image.ImageDesc;
    // An image's own colour table takes precedence over the global one.
    const ColorMapObject* map = area.ColorMap != nullptr ? area.ColorMap : gif->SColorMap;
    for (int y = 0; y < area.Height; ++y)
      for (int x = 0; x < area.Width; ++x) {
        const GifColorType& colour = map->Colors[image.RasterBits[y * area.Width + x]];
        // The raster counts from the image's corner and the screen from its own, so the offsets
        // are added here. The first pixel of an image at left 80, top 50 on a 320 wide screen
        // lands at (50 * 320 + 80) * 3 = byte 48240.
        uint8_t* pixel = &screen.rgb[(static_cast<size_t>(area.Top + y) * screen.width + area.Left + x) * 3];
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
      }
    // Cleared first, so an image without a graphics control extension reads as delay 0; the call's
    // result is not needed.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    // The screen is copied into the list, so drawing the next image does not alter the frames
    // already stored.
    frames.push_back({screen, control.DelayTime});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

// Keeps the pictures in drive_, mounted as C:, apart from the exports in out_, so that Written
// lists only what an export left behind. GoogleTest builds a new fixture for each test, so no test
// sees another's files.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!std::filesystem::exists(frontend_test::VelmoPath())) GTEST_SKIP() << "velmo is not built";
    drive_.WriteFile("QUARTERS.GIF", frontend_test::QuartersGif());
  }
  Outcome Run(std::vector<std::string> words, const std::vector<std::string>& environment = {}) {
    // The mount goes in front of the words because anything after a "--" is passed to the program
    // and would not be read as a host option.
    words.insert(words.begin(), "--mount=C:" + drive_.Path());
    return RunVelmo(words, drive_.Path(), environment);
  }
  // The names in the export directory.
  std::vector<std::string> Written() const {
    // The order of a directory listing is unspecified; the tests compare at most one name, so it
    // is not sorted here.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_.Path()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Out(const char* name) const { return out_.Path() + "/" + name; }
  // The last screen a headless run of picture shows, by its snapshots.
  RgbImage LastScreen(const std::string& picture) {
    // A new directory for each call, so that 0001.png cannot be one left by an earlier run.
    TemporaryDirectory shots;
    drive_.WriteFile("PART.GIF", picture);
    Outcome run = Run({"--display=none", "--snapshot=" + shots.Path(), "PART.GIF"});
    EXPECT_EQ(run.status, 0) << run.err;
    // A snapshot that cannot be read becomes an empty image, which then differs from any decoded
    // screen instead of stopping the test here.
    return ReadPng(shots.Path() + "/0001.png").value_or(RgbImage{});
  }

  TemporaryDirectory drive_, out_;
};

TEST_F(ExportTest, APngIsThePicturesLastScreenPixelForPixel) {
  TemporaryDirectory shots;
  // One run writes both the snapshot and the export, so the two pictures compared below come from
  // the same screen.
  Outcome run = Run({"--snapshot=" + shots.Path(), "--export=" + Out("quarters.png"), "-n", "QUARTERS.GIF"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Written(), std::vector<std::string>{"quarters.png"});
  // The run ends with the picture: its snapshot is the last one.
  EXPECT_FALSE(std::filesystem::exists(shots.Path() + "/0002.txt"));
  std::optional<RgbImage> exported = ReadPng(Out("quarters.png")), snapshot = ReadPng(shots.Path() + "/0001.png");
  // Must be an ASSERT, since the lines below dereference both.
  ASSERT_TRUE(exported && snapshot);
  EXPECT_EQ(exported->width, snapshot->width);
  EXPECT_EQ(exported->height, snapshot->height);
  EXPECT_TRUE(exported->rgb == snapshot->rgb);
}

TEST_F(ExportTest, ThePictureMayComeAfterDoubleDashBehindTheProgramsOptions) {
  for (const std::vector<std::string>& tail : {std::vector<std::string>{"--", "QUARTERS.GIF"},
                                               std::vector<std::string>{"--", "-v", "vga256", "-n", "QUARTERS.GIF"},
                                               std::vector<std::string>{"-n", "--", "-vvga256", "QUARTERS.GIF"}}) {
    std::vector<std::string> words{"--export=" + Out("after.png")};
    words.insert(words.end(), tail.begin(), tail.end());
    const Outcome run = Run(words);
    // tail[1] differs in the three cases (QUARTERS.GIF, -v and --), so it tells which one failed.
    EXPECT_EQ(run.status, 0) << tail[1] << ": " << run.err;
    EXPECT_TRUE(ReadPng(Out("after.png"))) << tail[1];
    // Without this a later round that wrote nothing would pass on the file of the round before.
    std::filesystem::remove(Out("after.png"));
  }
}

TEST_F(ExportTest, AGifHoldsEveryScreenTheViewerWaitedOnWithItsTime) {
  const giftest::Picture animation = Animation();
  drive_.WriteFile("ANIM.GIF", Text(giftest::EncodeGif(animation)));
  Outcome run = Run({"--export=" + Out("anim.gif"), "ANIM.GIF"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Written(), std::vector<std::string>{"anim.gif"});

  // The screens after the first 1, 2 and 4 images; the last one stays to the end.
  std::vector<DecodedFrame> expected;
  for (auto [images, delay] : {std::pair{1, 20}, std::pair{2, 35}, std::pair{4, 15}}) {
    giftest::Picture part = animation;
    // Cutting the animation after n images makes its last screen the one the full run shows at
    // that point: with 2, the green rectangle on red.
    part.frames.resize(static_cast<size_t>(images));
    expected.push_back({LastScreen(Text(giftest::EncodeGif(part))), delay});
  }
  const std::vector<DecodedFrame> frames = DecodeAnimation(Out("anim.gif"));
  // Stops before expected is indexed out of range, and shows that the blue screen did not become a
  // fourth frame.
  ASSERT_EQ(frames.size(), expected.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].delay, expected[i].delay) << "frame " << i;
    EXPECT_EQ(frames[i].screen.width, expected[i].screen.width);
    EXPECT_TRUE(frames[i].screen.rgb == expected[i].screen.rgb) << "frame " << i;
  }
}

TEST_F(ExportTest, AFailedRunLeavesNoFile) {
  drive_.WriteFile("NOTGIF.GIF", "plain text");
  drive_.MakeDirectory("PICS");
  // Two images shown and waited on, then a raster that ends the program.
  const std::vector<uint8_t> good = giftest::EncodeGif(Animation());
  giftest::GifBuilder broken;
  // The last byte of a GIF is its trailer; leaving it out lets one more image follow the good
  // ones.
  broken.Bytes({good.begin(), good.end() - 1}).Image(0, 0, 8, 8).Byte(15);
  drive_.WriteFile("BROKEN.GIF", Text(broken.Data()));
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  // Each holds the whole option as typed, because the error messages repeat it word for word.
  const std::string png = "--export=" + Out("x.png"), gif = "--export=" + Out("x.gif");
  const std::vector<Case> cases{
      {{"--export=" + Out("x.bmp"), "QUARTERS.GIF"}, 2,
       "velmo: --export=" + Out("x.bmp") + ": the export is FILE.png or FILE.gif\n"},
      {{"--export=" + Out(".png"), "QUARTERS.GIF"}, 2,
       "velmo: --export=" + Out(".png") + ": the export is FILE.png or FILE.gif\n"},
      {{"--export=" + Out("none/x.png"), "QUARTERS.GIF"}, 2,
       "velmo: --export=" + Out("none/x.png") + ": " + Out("none") + " is not a directory\n"},
      {{"--export=" + out_.Path(), "QUARTERS.GIF"}, 2,
       "velmo: --export=" + out_.Path() + ": the export is FILE.png or FILE.gif\n"},
      {{png}, 2, "velmo: " + png + ": name the GIF file to export after the options\n"},
      {{png, "-m"}, 2, "velmo: " + png + ": name the GIF file to export after the options\n"},
      {{png, "PICS"}, 2, "velmo: " + png + ": name the GIF file to export after the options\n"},
      {{png, "--", "-n"}, 2, "velmo: " + png + ": name the GIF file to export after the options\n"},
      {{"--display=terminal", png, "QUARTERS.GIF"}, 2,
       "velmo: " + png + ": an export runs headless, not with --display=terminal\n"},
      {{png, "NOPE.GIF"}, 1, "velmo: NOPE.GIF: No such file or directory\n"},
      {{gif, "NOTGIF.GIF"}, 1, "velmo: NOTGIF.GIF: File is not a GIF file\n"},
      {{gif, "-i", "QUARTERS.GIF"}, 1, "velmo: no picture was shown\n"},
      {{gif, "BROKEN.GIF"}, 255, ""},
      {{gif, "--keys={now}{Break}", "QUARTERS.GIF"}, 130, ""},
  };
  // The cases share one export directory, so a file left by one also fails the check in those
  // after it; look at the first failure.
  for (const Case& c : cases) {
    Outcome run = Run(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[0];
    EXPECT_EQ(run.err, c.err) << c.words[0];
    EXPECT_TRUE(Written().empty()) << c.words[0];
  }
}

}  // namespace
