#include "host/png_file.h"

#include <gtest/gtest.h>


#include "host/snapshot.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"

namespace host {
namespace {

// A screen of the given size (at least colours pixels) showing colours distinct colours.
pc::ScanOut Screen(int width, int height, int colours) {
  pc::ScanOut screen;
  screen.width = width;
  screen.height = height;
  for (int i = 0; i < width * height; ++i) {
    const int colour = i % colours;
    screen.rgb.insert(screen.rgb.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), 0x5A});
  }
  return screen;
}

// Written and read back by libpng (which checks every chunk's CRC and the zlib stream), the
// pixels are the screen's, in the fewest bits a palette index needs, or in RGB beyond 256
// colours; widths that end rows inside a byte of packed indices included.
TEST(PngFile, HoldsTheScreensPixelsInTheFewestBits) {
  struct Case {
    int width, height, colours;
    uint8_t bitDepth, colourType;
  };
  const Case cases[] = {{1, 1, 1, 1, 3},    {13, 5, 2, 1, 3},    {7, 3, 3, 2, 3},     {9, 4, 4, 2, 3},
                        {5, 7, 5, 4, 3},    {31, 9, 16, 4, 3},   {3, 11, 17, 8, 3},   {640, 480, 256, 8, 3},
                        {40, 30, 257, 8, 2}};
  testing_support::TemporaryDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.colours << " colours");
    const pc::ScanOut screen = Screen(c.width, c.height, c.colours);
    const std::string path = directory.Path() + "/screen.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, screen, error)) << error;
    const std::optional<testing_support::RgbImage> image = testing_support::ReadPng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_TRUE(image->rgb == screen.rgb);
    const std::optional<std::vector<uint8_t>> file = PngFile(screen);
    ASSERT_TRUE(file && file->size() > 26);
    EXPECT_EQ((*file)[24], c.bitDepth);
    EXPECT_EQ((*file)[25], c.colourType);
  }
}

TEST(PngFile, AScreenWithoutAPictureIsRefused) {
  pc::ScanOut screen = Screen(4, 4, 2);
  screen.rgb.pop_back();
  testing_support::TemporaryDirectory directory;
  std::string error;
  EXPECT_FALSE(WritePng(directory.Path() + "/screen.png", screen, error));
  EXPECT_EQ(error, "the screen has no picture to write");
}

}  // namespace
}  // namespace host
