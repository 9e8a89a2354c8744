// A test machine in a chosen graphics mode with the colour tables complete, and the
// screen colours the tests compare with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/stream.h"
#include "support/pixel_index.h"
#include "support/test_machine.h"
#include "video/driver.h"

namespace colour_testing {

using Rgb = std::array<int, 3>;

inline Rgb Pixel(const pc::ScanOut& scanout, int x, int y) {
  const std::optional<size_t> at =
      testing_support::PixelIndex(scanout.width, scanout.height, scanout.rgb.size(), x, y, 3);
  if (!at) return {-1, -1, -1};
  return {scanout.rgb[*at], scanout.rgb[*at + 1], scanout.rgb[*at + 2]};
}

// What a DAC register of 6-bit components shows.
inline Rgb Shown(int r, int g, int b) { return {r * 255 / 63, g * 255 / 63, b * 255 / 63}; }

// The 16-colour palette as its table gives it.
inline Rgb Fixed16(int index) {
  static constexpr int colours[16][3] = {
      {0, 0, 0},       {170, 85, 85}, {0, 170, 0},   {170, 85, 0},  {170, 0, 0},   {170, 170, 255},
      {255, 170, 170}, {170, 170, 170}, {85, 85, 85}, {0, 0, 255},  {0, 255, 0},   {0, 255, 255},
      {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  return {colours[index][0], colours[index][1], colours[index][2]};
}

class ColourMachineTest : public ::testing::Test {
 protected:
  // Enters the mode of type on the adapter, with pictureColors as the file's count.
  void Enter(pc::AdapterKind adapter, int16_t type, int16_t pictureColors = 256) {
    machine_.reset();
    testing_support::TestMachineOptions options;
    options.adapter = adapter;
    machine_ = std::make_unique<testing_support::TestMachine>(options);
    Initcolortables();
    VideoType = type;
    gifPicture.pictureColors = pictureColors;
    Initializegraphics();
  }
  pc::ScanOut Scanout() { return machine_->Machine().Scanout(); }
  testing_support::TestMachine& Machine() { return *machine_; }

  std::unique_ptr<testing_support::TestMachine> machine_;
};

// A colour table of 3 bytes per entry.
inline std::vector<uint8_t> Table(const std::vector<Rgb>& colours) {
  std::vector<uint8_t> table;
  for (const Rgb& c : colours) {
    table.insert(table.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])});
  }
  return table;
}

}  // namespace colour_testing
