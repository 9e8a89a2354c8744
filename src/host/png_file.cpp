#include "host/png_file.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <span>

#include "host/indexed_colours.h"

namespace host {
namespace {

constexpr uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t colourTypeRgb = 2, colourTypePalette = 3;
constexpr uint8_t noFilter = 0;
constexpr int compressionLevel = 1;

int BitDepthFor(size_t colours) { return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8; }

void AppendBigEndian(std::vector<uint8_t>& file, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk's length, type and data are in place from typeAt - 4 on: its length set, its CRC
// (of the type and the data) appended.
void EndChunk(std::vector<uint8_t>& file, size_t typeAt) {
  const auto length = static_cast<uint32_t>(file.size() - typeAt - 4);
  for (int i = 0; i < 4; ++i) file[typeAt - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (24 - 8 * i));
  AppendBigEndian(file, libdeflate_crc32(0, file.data() + typeAt, file.size() - typeAt));
}

// Starts a chunk of this type; its data follows; returns where the type is, for EndChunk.
size_t BeginChunk(std::vector<uint8_t>& file, const char (&type)[5]) {
  AppendBigEndian(file, 0);
  const size_t typeAt = file.size();
  file.insert(file.end(), type, type + 4);
  return typeAt;
}

void AppendHeader(std::vector<uint8_t>& file, const pc::ScanOut& screen, int bitDepth, uint8_t colourType) {
  const size_t typeAt = BeginChunk(file, "IHDR");
  AppendBigEndian(file, static_cast<uint32_t>(screen.width));
  AppendBigEndian(file, static_cast<uint32_t>(screen.height));
  // Bit depth, colour type, deflate compression, adaptive filtering, no interlace.
  file.insert(file.end(), {static_cast<uint8_t>(bitDepth), colourType, 0, 0, 0});
  EndChunk(file, typeAt);
}

// The image data before compression: each row a filter byte, then the pixels, indices
// packed to the bit depth with the leftmost pixel in the high bits.
std::vector<uint8_t> PaletteRows(const IndexedPixels& pixels, int bitDepth) {
  const auto width = static_cast<size_t>(pixels.width);
  const size_t rowBytes = (width * static_cast<size_t>(bitDepth) + 7) / 8;
  std::vector<uint8_t> rows(static_cast<size_t>(pixels.height) * (1 + rowBytes));
  uint8_t* out = rows.data();
  for (const uint8_t* row = pixels.indices.data(); row != pixels.indices.data() + pixels.indices.size(); row += width) {
    *out++ = noFilter;
    if (bitDepth == 8) {
      out = std::copy(row, row + width, out);
      continue;
    }
    const int perByte = 8 / bitDepth;
    for (size_t x = 0; x < width; ++x) {
      const int place = perByte - 1 - static_cast<int>(x % static_cast<size_t>(perByte));
      out[x / static_cast<size_t>(perByte)] |= static_cast<uint8_t>(row[x] << (place * bitDepth));
    }
    out += rowBytes;
  }
  return rows;
}

std::vector<uint8_t> RgbRows(const pc::ScanOut& screen) {
  const size_t rowBytes = static_cast<size_t>(screen.width) * 3;
  std::vector<uint8_t> rows(static_cast<size_t>(screen.height) * (1 + rowBytes));
  for (size_t y = 0; y < static_cast<size_t>(screen.height); ++y) {
    rows[y * (1 + rowBytes)] = noFilter;
    std::copy_n(screen.rgb.data() + y * rowBytes, rowBytes, rows.data() + y * (1 + rowBytes) + 1);
  }
  return rows;
}

// Appends the IDAT chunk of rows, compressed straight into the file; false without memory.
bool AppendImageData(std::vector<uint8_t>& file, std::span<const uint8_t> rows) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(compressionLevel), libdeflate_free_compressor);
  if (!compressor) return false;
  const size_t typeAt = BeginChunk(file, "IDAT");
  const size_t dataAt = file.size();
  file.resize(dataAt + libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  const size_t compressed =
      libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), file.data() + dataAt, file.size() - dataAt);
  file.resize(dataAt + compressed);
  EndChunk(file, typeAt);
  return compressed != 0;
}

}  // namespace

std::optional<std::vector<uint8_t>> PngFile(const pc::ScanOut& screen) {
  std::vector<uint8_t> file(std::begin(signature), std::end(signature));
  const std::optional<IndexedPixels> indexed =
      IndexColours(screen.rgb.data(), static_cast<size_t>(screen.width) * 3, 0, 0, screen.width, screen.height);
  std::vector<uint8_t> rows;
  if (indexed) {
    const int bitDepth = BitDepthFor(indexed->palette.size());
    AppendHeader(file, screen, bitDepth, colourTypePalette);
    const size_t typeAt = BeginChunk(file, "PLTE");
    for (const auto& colour : indexed->palette) file.insert(file.end(), colour.begin(), colour.end());
    EndChunk(file, typeAt);
    rows = PaletteRows(*indexed, bitDepth);
  } else {
    AppendHeader(file, screen, 8, colourTypeRgb);
    rows = RgbRows(screen);
  }
  if (!AppendImageData(file, rows)) return std::nullopt;
  EndChunk(file, BeginChunk(file, "IEND"));
  return file;
}

}  // namespace host
