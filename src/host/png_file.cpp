#include "host/png_file.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>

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

// The image data before compression: each row a filter byte, then its pixels. Big buffers
// are left uninitialised: every byte is written once, and zeroing first would cost a pass.
struct Rows {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

Rows Uninitialised(size_t size) { return {std::unique_ptr<uint8_t[]>(new uint8_t[size]), size}; }

// The palette indices of the screen's colours (from its indexed picture or its rgb), put
// straight into the rows at 8 bits and packed there to the bit depth (leftmost pixel in
// the high bits); nullopt beyond 256 colours.
std::optional<Palette> PaletteRows(const pc::ScanOut& screen, Rows& rows, int& bitDepth) {
  const auto width = static_cast<size_t>(screen.width), height = static_cast<size_t>(screen.height);
  rows = Uninitialised(height * (1 + width));
  std::optional<Palette> palette;
  if (!screen.indices.empty()) {
    palette = ReindexColours(screen.indices.data(), screen.palette, screen.width, screen.height, rows.bytes.get() + 1,
                             1 + width);
  } else {
    palette = IndexColours(screen.rgb.data(), width * 3, 0, 0, screen.width, screen.height, rows.bytes.get() + 1,
                           1 + width);
    if (!palette) return std::nullopt;
  }
  bitDepth = BitDepthFor(palette->size());
  // Packed rows are no longer than unpacked ones, so each lands at or before the one it is
  // packed from, and each byte is written after the indices it holds are read.
  const int perByte = 8 / bitDepth;
  const size_t rowBytes = (width + static_cast<size_t>(perByte) - 1) / static_cast<size_t>(perByte);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* from = rows.bytes.get() + y * (1 + width) + 1;
    uint8_t* to = rows.bytes.get() + y * (1 + rowBytes);
    *to++ = noFilter;
    if (bitDepth == 8) continue;
    for (size_t x = 0; x < width; x += static_cast<size_t>(perByte)) {
      unsigned byte = 0;
      for (size_t i = 0; i < static_cast<size_t>(perByte); ++i)
        byte = byte << bitDepth | (x + i < width ? from[x + i] : 0u);
      *to++ = static_cast<uint8_t>(byte);
    }
  }
  rows.size = height * (1 + rowBytes);
  return palette;
}

Rows RgbRows(const pc::ScanOut& screen) {
  const size_t rowBytes = static_cast<size_t>(screen.width) * 3;
  Rows rows = Uninitialised(static_cast<size_t>(screen.height) * (1 + rowBytes));
  for (size_t y = 0; y < static_cast<size_t>(screen.height); ++y) {
    rows.bytes[y * (1 + rowBytes)] = noFilter;
    std::copy_n(screen.rgb.data() + y * rowBytes, rowBytes, rows.bytes.get() + y * (1 + rowBytes) + 1);
  }
  return rows;
}

// Appends the IDAT chunk of rows; false without memory. The compressed stream goes to an
// uninitialised buffer of the worst case, of which only the part written is ever touched.
bool AppendImageData(std::vector<uint8_t>& file, const Rows& rows) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(compressionLevel), libdeflate_free_compressor);
  if (!compressor) return false;
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size);
  const std::unique_ptr<uint8_t[]> stream(new uint8_t[bound]);
  const size_t compressed = libdeflate_zlib_compress(compressor.get(), rows.bytes.get(), rows.size, stream.get(), bound);
  if (compressed == 0) return false;
  const size_t typeAt = BeginChunk(file, "IDAT");
  file.insert(file.end(), stream.get(), stream.get() + compressed);
  EndChunk(file, typeAt);
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> PngFile(const pc::ScanOut& screen) {
  std::vector<uint8_t> file(std::begin(signature), std::end(signature));
  Rows rows;
  int bitDepth = 8;
  if (const std::optional<Palette> palette = PaletteRows(screen, rows, bitDepth)) {
    AppendHeader(file, screen, bitDepth, colourTypePalette);
    const size_t typeAt = BeginChunk(file, "PLTE");
    for (const auto& colour : *palette) file.insert(file.end(), colour.begin(), colour.end());
    EndChunk(file, typeAt);
  } else {
    AppendHeader(file, screen, 8, colourTypeRgb);
    rows = RgbRows(screen);
  }
  if (!AppendImageData(file, rows)) return std::nullopt;
  EndChunk(file, BeginChunk(file, "IEND"));
  return file;
}

}  // namespace host
