// Writes the sample pictures into samples/ (or the directory given as the argument) with
// the project's own encoder: a 256-colour photo-like sunset, a 16-colour picture, an
// interlaced one and an animation with delays, disposal and transparency.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/gif_encoder.h"
#include "support/photo.h"

namespace {

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
  return static_cast<bool>(out);
}

// A photo-like picture with gentle noise, so that the files stay small.
giftest::Picture Sample(uint16_t width, uint16_t height, int bits, bool interlaced, uint32_t seed) {
  giftest::Picture picture = giftest::Photopicture(width, height, bits, interlaced, seed);
  picture.frames[0].indices = giftest::Photolike(width, height, bits, seed, 1);
  return picture;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  const std::filesystem::path directory = argumentCount > 1 ? arguments[1] : "samples";
  std::filesystem::create_directories(directory);

  giftest::Picture hills = Sample(640, 350, 4, false, 2);
  hills.version89a = false;

  giftest::Picture bounce = giftest::Animation(320, 200, 8, 25, 48);
  bounce.frames[0].indices = giftest::Photolike(320, 200, 8, 1, 1);

  const bool written = Write(directory / "SUNSET.GIF", giftest::EncodeGif(Sample(640, 480, 8, false, 1))) &&
                       Write(directory / "HILLS16.GIF", giftest::EncodeGif(hills)) &&
                       Write(directory / "WEAVE.GIF", giftest::EncodeGif(Sample(320, 200, 8, true, 3))) &&
                       Write(directory / "BOUNCE.GIF", giftest::EncodeGif(bounce));
  return written ? 0 : 1;
}
