// A byte-level GIF builder for tests: each structure of the container as one call, so
// that an edge case reads as a few annotated lines. Nothing is checked or fixed up; the
// builder writes exactly what it is told.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace giftest {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};
using Palette = std::vector<Rgb>;

// LZW codes packed lowest bit first, each with the width the test gives it.
class CodeWriter {
 public:
  CodeWriter& Put(uint16_t code, int width);
  // Several codes of the same width.
  CodeWriter& Put(std::initializer_list<uint16_t> codes, int width);
  // The packed bytes; a partly filled last byte is padded with zero bits.
  std::vector<uint8_t> Bytes() const;

 private:
  std::vector<uint8_t> bytes_;
  uint32_t accumulator_ = 0;
  int bitCount_ = 0;
};

class GifBuilder {
 public:
  // "GIF89a", "GIF87a" or any bytes a test wants as the header.
  GifBuilder& Header(std::string_view header = "GIF89a");
  // The logical screen descriptor; packed as in the file (0x80 | bits - 1 for a global table).
  GifBuilder& Screen(uint16_t width, uint16_t height, uint8_t packed = 0, uint8_t background = 0,
                     uint8_t aspect = 0);
  // Screen descriptor with a global table of 2^bits entries that follows at once.
  GifBuilder& ScreenWithTable(uint16_t width, uint16_t height, const Palette& table,
                              uint8_t background = 0, uint8_t aspect = 0);
  // The entries of a colour table, padded with black to 2^bits entries (bits 1..8).
  GifBuilder& Table(const Palette& table, int bits);
  // Graphic control extension: 21 F9 04 packed delay(2) index 00.
  GifBuilder& Control(int disposal, uint16_t delay = 0, bool transparent = false, uint8_t index = 0);
  // Any extension: 21 label, each sub-block with its length, then the 00 terminator.
  GifBuilder& Extension(uint8_t label, const std::vector<std::string>& subBlocks);
  // Image descriptor: 2C left top width height packed.
  GifBuilder& Image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed = 0);
  // Code size byte, the data cut into sub-blocks of at most chunk bytes, and 00.
  GifBuilder& Raster(int codeSize, const std::vector<uint8_t>& data, int chunk = 255);
  // Raw bytes, for anything else (a cut-off file, a stray introducer, a bad length).
  GifBuilder& Bytes(const std::vector<uint8_t>& bytes);
  GifBuilder& Byte(uint8_t byte);
  GifBuilder& Word(uint16_t word);
  GifBuilder& Trailer();

  const std::vector<uint8_t>& Data() const { return data_; }
  // Table bits for count entries (the smallest 2^bits >= count, at least 1).
  static int Bits(size_t count);

 private:
  std::vector<uint8_t> data_;
};

// Packed byte for a colour table of 2^bits entries: 0x80 | (bits - 1).
constexpr uint8_t Tableflag(int bits) { return static_cast<uint8_t>(0x80 | (bits - 1)); }
constexpr uint8_t interlaceFlag = 0x40;

}  // namespace giftest
