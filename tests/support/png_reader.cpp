/*
 * Loads a whole PNG through libpng's simplified API in two steps: the first reads the header and
 * gives the size, the second converts the pixels into the result's buffer.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstring>

namespace testing_support {

std::optional<RgbImage> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  // PNG_IMAGE_SIZE depends on the format, so that is set first; a 2 by 2 picture needs 12 bytes.
  // The row stride of 0 below means rows without padding.
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return result;
}

}  // namespace testing_support
