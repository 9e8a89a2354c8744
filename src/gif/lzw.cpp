#include "gif/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "colour/render.h"
#include "frame/program.h"
#include "gif/display.h"
#include "gif/stream.h"
#include "pc/pc.h"

LzwDecoder lzwDecoder;
CodeTable* codeTable = nullptr;
uint8_t outputStack[codeTableSize + pieceBytes];
RowHandler rowHandler = Renderscanline;

namespace {

static_assert(std::endian::native == std::endian::little, "byte i of a piece is the i-th byte in memory");

constexpr int largestCodeSize = 11;  // the roots and the two special codes must fit
constexpr int subBlockSize = 255;
// The bit reader loads 8 bytes at a time and may stand 8 bytes past the data.
constexpr int readSlack = 16;
constexpr uint16_t discardSize = 4096;

// Pixels beyond the image's last row land here and are dropped.
uint8_t discardRow[discardSize];

uint32_t Length(uint32_t shape) { return shape & 0xFFF; }
uint32_t Link(uint32_t shape) { return shape >> 12 & 0xFFF; }
uint32_t Firstbyte(uint32_t shape) { return shape >> 24; }
uint32_t Shape(uint32_t length, uint32_t link, uint32_t firstByte) { return length | link << 12 | firstByte << 24; }

void Store(uint8_t* at, uint64_t piece) { std::memcpy(at, &piece, sizeof piece); }
uint64_t Load(const uint8_t* at) {
  uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Writes a string from its last piece back to its start at `at`; the last piece's
// store may run up to pieceBytes - 1 bytes past the string's end.
[[gnu::always_inline]] inline void Spell(const CodeTable& table, uint8_t* at, uint32_t shape, uint64_t lastPiece) {
  uint32_t offset = (Length(shape) - 1) & ~uint32_t{pieceBytes - 1};
  Store(at + offset, lastPiece);
  for (uint32_t link = Link(shape); offset != 0; link = Link(table.shape[link])) {
    offset -= pieceBytes;
    Store(at + offset, table.lastPiece[link]);
  }
}

void Startrow(LzwDecoder& decoder) {
  if (decoder.rowsLeft == 0) {
    decoder.writePosition = discardRow;
    decoder.rowEnd = discardRow + discardSize;
  } else {
    decoder.writePosition = rowBuffer;
    decoder.rowEnd = rowBuffer + gifImage.imageWidth;
  }
}

void Finishrow(LzwDecoder& decoder) {
  const GifImage& image = gifImage;
  if (decoder.rowsLeft != 0) {
    const auto offset = static_cast<uint16_t>(decoder.currentRow - image.imageTop);
    const uint16_t pictureRow =
        image.interlaced ? static_cast<uint16_t>(image.imageTop + interleaveTable[offset]) : decoder.currentRow;
    rowHandler(rowBuffer, image.imageLeft, pictureRow, image.imageWidth);
    ++decoder.currentRow;
    --decoder.rowsLeft;
  }
  Startrow(decoder);
}

// A string that reaches the end of the row: spelt aside, then copied row by row.
[[gnu::noinline]] void Emitacross(uint32_t shape, uint64_t lastPiece) {
  LzwDecoder& decoder = lzwDecoder;
  Spell(*codeTable, outputStack, shape, lastPiece);
  const uint8_t* from = outputStack;
  for (uint32_t left = Length(shape); left != 0;) {
    const auto room = static_cast<uint32_t>(decoder.rowEnd - decoder.writePosition);
    const uint32_t piece = std::min(left, room);
    std::memcpy(decoder.writePosition, from, piece);
    decoder.writePosition += piece;
    from += piece;
    left -= piece;
    if (piece == room) Finishrow(decoder);
  }
}

void Freecodetable() {
  pc::Farfree(codeTable);
  codeTable = nullptr;
}

[[noreturn]] void Illegalcode() {
  Freecodetable();
  Fatalerror("illegal code in GIF raster data");
}

// Decodes the bytes of one sub-block, followed by readSlack zero bytes; false once the
// end code has been met. The state lives in locals while the bytes are decoded: the
// global would have to be reloaded after every store into the row, which may alias it.
//
// exactMask: the code masks of code sizes 0 and 1 are not all ones below the width;
// they take a bit above the code only when a byte-at-a-time reader would already hold
// it, which is up to the next byte boundary.
template <bool exactMask>
bool Decodebytes(const uint8_t* bytes, uint32_t count) {
  LzwDecoder& decoder = lzwDecoder;
  CodeTable& table = *codeTable;
  const auto clearCode = static_cast<uint32_t>(decoder.clearCode);
  const auto codeSize = static_cast<uint32_t>(decoder.codeSize);
  uint32_t width = static_cast<uint32_t>(decoder.codeWidth);
  uint32_t mask = static_cast<uint16_t>(decoder.codeMask);
  uint32_t nextCode = static_cast<uint32_t>(decoder.nextCode);
  uint32_t previous = static_cast<uint16_t>(decoder.previousCode);
  // Codes below limit are strings; limit is one above nextCode while entries are added.
  uint32_t limit = nextCode + (decoder.previousCode != -1 && nextCode < codeTableSize);
  uint64_t bits = decoder.bitAccumulator;
  uint32_t bitCount = static_cast<uint32_t>(decoder.bitCount);
  uint8_t* out = decoder.writePosition;
  uint8_t* rowEnd = decoder.rowEnd;
  const uint8_t* in = bytes;
  const uint8_t* const end = bytes + count;

  const auto keep = [&] {
    decoder.codeWidth = static_cast<int16_t>(width);
    decoder.codeMask = static_cast<int16_t>(mask);
    decoder.nextCode = static_cast<int16_t>(nextCode);
    decoder.previousCode = limit == nextCode && nextCode < codeTableSize ? int16_t{-1} : static_cast<int16_t>(previous);
    decoder.writePosition = out;
    decoder.rowEnd = rowEnd;
  };
  // Tops the accumulator up to at least 56 bits, counting any slack bytes as well.
  const auto refill = [&] {
    bits |= Load(in) << bitCount;
    in += (63 - bitCount) >> 3;
    bitCount |= 56;
  };
  // Handles the next code; false at the end code.
  const auto step = [&]() -> bool {
    uint32_t code = static_cast<uint32_t>(bits) & mask;
    if constexpr (exactMask) code &= (1U << (width + ((bitCount - width) & 7))) - 1;
    bits >>= width;
    bitCount -= width;
    if (code < limit && code - clearCode >= 2) [[likely]] {
      uint32_t shape;
      uint64_t lastPiece;
      if (limit > nextCode) [[likely]] {
        // The new entry is the previous string plus the first byte of this one, which
        // for the code about to be added is the previous string's own first byte.
        const uint32_t prefix = table.shape[previous];
        const uint32_t used = Length(prefix) % pieceBytes;
        const uint32_t entry =
            Shape(Length(prefix) + 1, used != 0 ? Link(prefix) : previous, Firstbyte(prefix));
        const bool unseen = code == nextCode;
        shape = unseen ? entry : table.shape[code];
        const uint32_t at = used * 8;
        const uint64_t piece =
            (table.lastPiece[previous] & ~(uint64_t{0xFF} << at)) | uint64_t{Firstbyte(shape)} << at;
        lastPiece = unseen ? piece : table.lastPiece[code];
        table.shape[nextCode] = entry;
        table.lastPiece[nextCode] = piece;
        ++nextCode;
        if ((nextCode & mask) == 0 && nextCode < codeTableSize) {
          ++width;
          mask += nextCode;
        }
      } else {
        shape = table.shape[code];
        lastPiece = table.lastPiece[code];
      }
      limit = nextCode + (nextCode < codeTableSize);
      previous = code;
      // Straight into the row when the last piece's store stays inside it and the row
      // does not end with this string.
      const uint32_t length = Length(shape);
      if (((length - 1) | (pieceBytes - 1)) + 1 < static_cast<uint32_t>(rowEnd - out)) [[likely]] {
        Spell(table, out, shape, lastPiece);
        out += length;
      } else {
        keep();
        Emitacross(shape, lastPiece);
        out = decoder.writePosition;
        rowEnd = decoder.rowEnd;
      }
      return true;
    }
    if (code == clearCode + 1) return false;
    if (code != clearCode) {
      keep();
      Illegalcode();
    }
    width = codeSize + 1;
    mask = (1U << width) - 1;
    nextCode = clearCode + 2;
    limit = nextCode;
    return true;
  };

  bool going = true;
  // While 8 bytes remain, a refill brings in enough real bits for any code.
  while (going && end - in >= 8) {
    refill();
    going = step();
  }
  // The last bytes of the sub-block: only as many codes as there are real bits for.
  while (going) {
    refill();
    const auto real = static_cast<uint32_t>(static_cast<int32_t>(bitCount) - 8 * static_cast<int32_t>(in - end));
    if (real < width) {
      bitCount = real;  // the slack's bits above are zero
      break;
    }
    going = step();
  }
  keep();
  decoder.bitAccumulator = bits;
  decoder.bitCount = static_cast<int16_t>(bitCount);
  return going;
}

}  // namespace

void Buildinterleavetable(uint16_t* table, uint16_t height) {
  static constexpr uint16_t passStart[4] = {0, 4, 2, 1};
  static constexpr uint16_t passStep[4] = {8, 8, 4, 2};
  uint32_t k = 0;
  for (int pass = 0; pass < 4; ++pass) {
    for (uint32_t row = passStart[pass]; row < height; row += passStep[pass]) {
      table[k++] = static_cast<uint16_t>(row);
    }
  }
}

void Decoderaster() {
  LzwDecoder& decoder = lzwDecoder;
  const GifImage& image = gifImage;
  decoder.currentRow = image.imageTop;
  decoder.rowsLeft = image.imageWidth == 0 ? 0 : image.imageHeight;
  Startrow(decoder);
  lastRenderedRow = 10000;
  lastRenderedScreenRow = 10000;
  decoder.bitAccumulator = 0;
  decoder.bitCount = 0;

  const int sizeByte = Readbyte();
  if (sizeByte < 0) return;  // the file ends before the raster data
  if (sizeByte > largestCodeSize) Fatalerror("illegal code in GIF raster data");
  decoder.codeSize = static_cast<int16_t>(sizeByte);
  decoder.clearCode = static_cast<int16_t>(1 << decoder.codeSize);
  decoder.endCode = static_cast<int16_t>(decoder.clearCode + 1);
  decoder.codeWidth = static_cast<int16_t>(decoder.codeSize + 1);
  decoder.codeMask = static_cast<int16_t>((1 << decoder.codeWidth) - 1);
  decoder.nextCode = static_cast<int16_t>(decoder.clearCode + 2);
  decoder.previousCode = -1;

  codeTable = static_cast<CodeTable*>(pc::Farmalloc(sizeof(CodeTable)));
  if (codeTable == nullptr) Fatalerror("not enough memory for GIF code table");
  for (uint32_t root = 0; root < static_cast<uint32_t>(decoder.clearCode); ++root) {
    codeTable->shape[root] = Shape(1, 0, root & 0xFF);
    codeTable->lastPiece[root] = root & 0xFF;
  }

  const auto decodebytes = sizeByte < 2 ? Decodebytes<true> : Decodebytes<false>;
  uint8_t subBlock[subBlockSize + readSlack];
  for (int length = Readbyte(); length > 0; length = Readbyte()) {
    if (pc::Kbhit()) {
      gifPicture.stopDisplay = true;
      break;
    }
    const uint32_t delivered = Readblock(subBlock, static_cast<uint32_t>(length));
    std::memset(subBlock + delivered, 0, readSlack);
    if (!decodebytes(subBlock, delivered)) break;
    if (delivered < static_cast<uint32_t>(length)) break;  // the file ended inside the data
  }
  Freecodetable();
}
