#include "host/png_file.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>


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

// An indexed screen is written in the colours it shows, each once: a palette of 256 with a
// colour twice and three shown takes 2 bits a pixel; a blank one (a palette of one), 1 bit.
TEST(PngFile, AnIndexedScreenIsWrittenInTheColoursItShows) {
  pc::ScanOut screen;
  screen.width = 11;
  screen.height = 3;
  screen.palette.resize(256);
  for (size_t i = 0; i < 256; ++i) screen.palette[i] = {static_cast<uint8_t>(i), 0x10, static_cast<uint8_t>(255 - i)};
  screen.palette[200] = screen.palette[7];
  for (int i = 0; i < screen.width * screen.height; ++i) screen.indices.push_back(std::array<uint8_t, 4>{7, 200, 9, 255}[i % 4]);
  pc::ScanOut blank;
  blank.width = 5;
  blank.height = 2;
  blank.palette = {{0, 0, 0}};
  blank.indices.assign(10, 0);
  testing_support::TemporaryDirectory directory;
  for (const auto& [picture, bitDepth] : {std::pair{&screen, 2}, std::pair{&blank, 1}}) {
    const std::string path = directory.Path() + "/screen.png";
    std::string error;
    ASSERT_TRUE(WritePng(path, *picture, error)) << error;
    const std::optional<testing_support::RgbImage> image = testing_support::ReadPng(path);
    ASSERT_TRUE(image);
    std::vector<uint8_t> rgb;
    for (const uint8_t index : picture->indices) rgb.insert(rgb.end(), picture->palette[index].begin(), picture->palette[index].end());
    EXPECT_TRUE(image->rgb == rgb);
    EXPECT_EQ((*PngFile(*picture))[24], bitDepth);
  }
}

// Pixels missing, or an index beyond the palette: nothing is written.
TEST(PngFile, AScreenWithoutAWholePictureIsRefused) {
  pc::ScanOut fewColours = Screen(4, 4, 2);
  fewColours.rgb.pop_back();
  pc::ScanOut fewIndices;
  fewIndices.width = fewIndices.height = 2;
  fewIndices.palette = {{1, 2, 3}, {4, 5, 6}};
  fewIndices.indices = {0, 1, 1};
  pc::ScanOut beyondThePalette = fewIndices;
  beyondThePalette.indices = {0, 1, 2, 1};
  testing_support::TemporaryDirectory directory;
  for (const pc::ScanOut* screen : {&fewColours, &fewIndices, &beyondThePalette}) {
    std::string error;
    EXPECT_FALSE(WritePng(directory.Path() + "/screen.png", *screen, error));
    EXPECT_EQ(error, "the screen has no picture to write");
  }
}

}  // namespace
}  // namespace host
