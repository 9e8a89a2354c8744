/*
 * Builds a four-colour picture pixel by pixel and returns it encoded as the bytes of a GIF file.
 */
#include "test_pictures.h"

#include "support/gif_encoder.h"

namespace frontend_test {

std::string QuartersGif() {
  giftest::Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.globalTable = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  giftest::Frame frame{0, 0, 320, 200, {}, {}, false};
  for (int y = 0; y < 200; ++y) {
    // Row by row; pixel (200, 150) gives 1 * 2 + 1 = 3, white.
    for (int x = 0; x < 320; ++x) frame.indices.push_back(static_cast<uint8_t>((y >= 100) * 2 + (x >= 160)));
  }
  picture.frames.push_back(frame);
  const std::vector<uint8_t> bytes = giftest::EncodeGif(picture);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace frontend_test
