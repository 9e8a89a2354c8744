// Reads a PNG back as 8-bit RGB, for tests that check written pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// nullopt when the file is missing or not a PNG libpng can read.
std::optional<RgbImage> ReadPng(const std::string& path);

}  // namespace testing_support
