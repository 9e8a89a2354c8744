#include "host/snapshot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/indexed_colours.h"
#include "host/terminal/cp437.h"

namespace host {
namespace {

// A fast zlib level: snapshots are written often and read rarely; palette rows compress
// well without the effort of the higher levels.
constexpr int compressionLevel = 1;

int BitDepthFor(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

// A palette PNG when the screen has at most 256 colours (indexed is not null), else 8-bit
// RGB. libpng reports errors by longjmp; nothing with a destructor lives in the frame that
// calls setjmp, so jumping out is sound.
bool EncodePng(std::FILE* file, const pc::ScanOut& screen, const IndexedPixels* indexed, const char*& failure) {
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
  png_set_compression_level(png, compressionLevel);
  // Filters predict a byte from its neighbours, which palette indices do not follow.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const auto width = static_cast<png_uint_32>(screen.width), height = static_cast<png_uint_32>(screen.height);
  const uint8_t* rows;
  size_t rowBytes;
  if (indexed != nullptr) {
    png_color colours[256];
    for (size_t i = 0; i < indexed->palette.size(); ++i)
      colours[i] = {indexed->palette[i][0], indexed->palette[i][1], indexed->palette[i][2]};
    png_set_IHDR(png, info, width, height, BitDepthFor(indexed->palette.size()), PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, static_cast<int>(indexed->palette.size()));
    rows = indexed->indices.data();
    rowBytes = width;
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    rows = screen.rgb.data();
    rowBytes = static_cast<size_t>(width) * 3;
  }
  png_write_info(png, info);
  // One index a byte in, packed by libpng to the bit depth.
  png_set_packing(png);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rows + y * rowBytes);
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

bool WritePng(std::FILE* file, const std::string& name, const pc::ScanOut& screen, std::string& error) {
  if (screen.width <= 0 || screen.height <= 0 ||
      screen.rgb.size() < static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height) * 3) {
    error = "the screen has no picture to write";
    return false;
  }
  const std::optional<IndexedPixels> indexed =
      IndexColours(screen.rgb.data(), static_cast<size_t>(screen.width) * 3, 0, 0, screen.width, screen.height);
  const char* failure = nullptr;
  if (!EncodePng(file, screen, indexed ? &*indexed : nullptr, failure) || std::fflush(file) != 0 ||
      std::ferror(file)) {
    error = name + ": " + (failure != nullptr ? failure : std::strerror(errno));
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const pc::ScanOut& screen, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WritePng(file, path, screen, error);
  if (std::fclose(file) != 0 && written) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return written;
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
