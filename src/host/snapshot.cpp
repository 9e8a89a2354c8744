#include "host/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/terminal/cp437.h"

namespace host {
namespace {

// libpng reports errors by longjmp; nothing with a destructor lives in the frame that
// calls setjmp, so jumping out is sound.
bool EncodePng(std::FILE* file, const pc::ScanOut& screen, const char*& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    failure = "libpng could not start";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    failure = "libpng failed to encode";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width), static_cast<png_uint_32>(screen.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowBytes = static_cast<size_t>(screen.width) * 3;
  for (int y = 0; y < screen.height; ++y)
    png_write_row(png, screen.rgb.data() + static_cast<size_t>(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string TextSnapshot(const pc::ScanOut& screen) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string text;
  const size_t cells = static_cast<size_t>(screen.columns) * static_cast<size_t>(screen.rows);
  if (screen.characters.size() < cells || screen.attributes.size() < cells) return text;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column)
      frontend::AppendUtf8(text, frontend::Cp437ToUnicode(screen.characters[static_cast<size_t>(row * screen.columns + column)]));
    text += '\n';
  }
  text += '\n';
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      uint8_t attribute = screen.attributes[static_cast<size_t>(row * screen.columns + column)];
      text += hexDigits[attribute >> 4];
      text += hexDigits[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

bool WritePng(const std::string& path, const pc::ScanOut& screen, std::string& error) {
  if (screen.width <= 0 || screen.height <= 0 ||
      screen.rgb.size() < static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * 3) {
    error = "the screen has no picture to write";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const char* failure = nullptr;
  bool encoded = EncodePng(file, screen, failure);
  bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    error = path + ": " + (failure != nullptr ? failure : "could not be written");
    return false;
  }
  return true;
}

std::string SnapshotWriter::PathOf(int number, bool text) const {
  char name[32];
  std::snprintf(name, sizeof name, "/%04d.%s", number, text ? "txt" : "png");
  return directory_ + name;
}

bool SnapshotWriter::Write(const pc::ScanOut& screen, std::string& error) {
  std::string path = PathOf(count_ + 1, screen.text);
  if (screen.text) {
    std::string text = TextSnapshot(screen);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
  } else if (!WritePng(path, screen, error)) {
    return false;
  }
  ++count_;
  return true;
}

}  // namespace host
