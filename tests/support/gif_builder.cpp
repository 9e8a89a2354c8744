/*
 * Assembles GIF data byte by byte for tests. CodeWriter packs variable-width LZW codes into bytes,
 * and GifBuilder appends container structures to one growing vector, so the order of the calls is
 * the order in the file. The structure calls come down to Byte and Word or to raw inserts, and
 * each returns the builder for chaining. Bytes from a CodeWriter become image data when they are
 * passed to Raster, which cuts them into sub-blocks.
 */
#include "support/gif_builder.h"

#include <algorithm>

namespace giftest {

CodeWriter& CodeWriter::Put(uint16_t code, int width) {
  // Bits above width are masked off so that they cannot spill into the next code. At most 7 bits
  // wait here between calls, so a 16-bit code always fits the 32-bit accumulator. Example: 4, 1
  // and 5 at width 3 give 4 | 1 << 3 | 5 << 6 = 0x14C, so 0x4C is stored and one bit stays behind.
  accumulator_ |= static_cast<uint32_t>(code & ((1U << width) - 1)) << bitCount_;
  bitCount_ += width;
  while (bitCount_ >= 8) {
    bytes_.push_back(static_cast<uint8_t>(accumulator_));
    accumulator_ >>= 8;
    bitCount_ -= 8;
  }
  return *this;
}

CodeWriter& CodeWriter::Put(std::initializer_list<uint16_t> codes, int width) {
  for (uint16_t code : codes) Put(code, width);
  return *this;
}

std::vector<uint8_t> CodeWriter::Bytes() const {
  // The padding goes into a copy, so more codes can be added afterwards without a gap in the bit
  // stream.
  std::vector<uint8_t> bytes = bytes_;
  if (bitCount_ > 0) bytes.push_back(static_cast<uint8_t>(accumulator_));
  return bytes;
}

int GifBuilder::Bits(size_t count) {
  // Starting at 1 makes counts 0, 1 and 2 all give 1 bit; 5 gives 3 and 256 gives 8.
  int bits = 1;
  while ((size_t{1} << bits) < count) ++bits;
  return bits;
}

GifBuilder& GifBuilder::Header(std::string_view header) {
  data_.insert(data_.end(), header.begin(), header.end());
  return *this;
}

GifBuilder& GifBuilder::Screen(uint16_t width, uint16_t height, uint8_t packed, uint8_t background,
                               uint8_t aspect) {
  Word(width).Word(height).Byte(packed).Byte(background).Byte(aspect);
  return *this;
}

GifBuilder& GifBuilder::ScreenWithTable(uint16_t width, uint16_t height, const Palette& table,
                                        uint8_t background, uint8_t aspect) {
  // The same bits value goes into the flag byte and the table length, so the two agree: 5 colours
  // give 3 bits, flag byte 0x82 and 8 entries of 3 bytes.
  const int bits = Bits(table.size());
  return Screen(width, height, Tableflag(bits), background, aspect).Table(table, bits);
}

GifBuilder& GifBuilder::Table(const Palette& table, int bits) {
  const size_t entries = size_t{1} << bits;
  for (size_t i = 0; i < entries; ++i) {
    const Rgb colour = i < table.size() ? table[i] : Rgb{};
    Byte(colour.red).Byte(colour.green).Byte(colour.blue);
  }
  return *this;
}

GifBuilder& GifBuilder::Control(int disposal, uint16_t delay, bool transparent, uint8_t index) {
  // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2 with transparency
  // gives 9.
  const auto packed = static_cast<uint8_t>((disposal & 7) << 2 | (transparent ? 1 : 0));
  return Byte(0x21).Byte(0xF9).Byte(4).Byte(packed).Word(delay).Byte(index).Byte(0);
}

GifBuilder& GifBuilder::Extension(uint8_t label, const std::vector<std::string>& subBlocks) {
  Byte(0x21).Byte(label);
  for (const std::string& block : subBlocks) {
    // The length has one byte, so a block must be 1 to 255 bytes long; a length of 0 would read as
    // the terminator.
    Byte(static_cast<uint8_t>(block.size()));
    data_.insert(data_.end(), block.begin(), block.end());
  }
  return Byte(0);
}

GifBuilder& GifBuilder::Image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t packed) {
  return Byte(0x2C).Word(left).Word(top).Word(width).Word(height).Byte(packed);
}

GifBuilder& GifBuilder::Raster(int codeSize, const std::vector<uint8_t>& data, int chunk) {
  Byte(static_cast<uint8_t>(codeSize));
  // chunk must be 1 to 255: 0 would never advance. 600 bytes with chunk 255 become blocks of 255,
  // 255 and 90; empty data gives just the code size and the terminator.
  for (size_t start = 0; start < data.size(); start += static_cast<size_t>(chunk)) {
    const size_t length = std::min(data.size() - start, static_cast<size_t>(chunk));
    Byte(static_cast<uint8_t>(length));
    data_.insert(data_.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                 data.begin() + static_cast<std::ptrdiff_t>(start + length));
  }
  return Byte(0);
}

GifBuilder& GifBuilder::Bytes(const std::vector<uint8_t>& bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

GifBuilder& GifBuilder::Byte(uint8_t byte) {
  data_.push_back(byte);
  return *this;
}

GifBuilder& GifBuilder::Word(uint16_t word) {
  // GIF words are stored low byte first: 320 (0x0140) becomes 40 01.
  return Byte(static_cast<uint8_t>(word)).Byte(static_cast<uint8_t>(word >> 8));
}

GifBuilder& GifBuilder::Trailer() { return Byte(0x3B); }

}  // namespace giftest
