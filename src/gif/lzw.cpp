#include "gif/lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "colour/render.h"
#include "frame/fatal.h"
#include "gif/display.h"
#include "gif/stream.h"
#include "pc/pc.h"

LzwDecoder lzwDecoder;
CodeTable* codeTable = nullptr;
uint8_t decodedBytes[decodedLimit + codeTableSize + copyBytes];
StringEntries stringEntries;
uint16_t shapesUsedEnd = 0;
RowHandler rowHandler = Renderscanline;

namespace {

static_assert(std::endian::native == std::endian::little, "byte i of a piece is the i-th byte in memory");

constexpr int largestCodeSize = 11;  // the roots and the two special codes must fit
constexpr int subBlockSize = 255;
// The bit reader loads 8 bytes at a time and may stand 8 bytes past the data.
constexpr int readSlack = 16;
// Strings longer than this are copied from their earlier place in the stream.
constexpr uint32_t longString = 2 * pieceBytes;
// Bytes before the row being written that stay when the stream moves back: more than
// the longest string, so the previous code's string always stays.
constexpr uint32_t keptBytes = 32 * 1024;
static_assert(keptBytes > codeTableSize && keptBytes + UINT16_MAX < decodedLimit);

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
  for (uint32_t link = Link(shape); offset != 0; link = Link(stringEntries.shape[link])) {
    offset -= pieceBytes;
    Store(at + offset, table.lastPiece[link]);
  }
}

// Sets where the slow path next runs: the end of the row, or only the stream's limit
// once every row has been handed on.
void Setboundary(LzwDecoder& decoder) {
  uint8_t* const limit = decodedBytes + decodedLimit;
  decoder.boundary = decoder.rowsLeft == 0 ? limit : std::min(decoder.rowStart + gifImage.imageWidth, limit);
}

// Moves the row being written and the bytes before it back to the stream's start; the
// strings that were further back are no longer held.
void Moveback(LzwDecoder& decoder) {
  const uint8_t* const from = std::min<const uint8_t*>(decoder.rowStart, decoder.writePosition - keptBytes);
  const auto shift = static_cast<uint32_t>(from - decodedBytes);
  std::memmove(decodedBytes, from, static_cast<size_t>(decoder.writePosition - from));
  for (uint32_t& position : stringEntries.position) {
    position = position != noPosition && position >= shift ? position - shift : noPosition;
  }
  decoder.previousPosition -= shift;
  decoder.rowStart -= shift;
  decoder.writePosition -= shift;
}

// The write position has reached the boundary: hands on every finished row, then moves
// the stream back if it is near its end.
[[gnu::noinline]] void Passboundary(LzwDecoder& decoder) {
  const GifImage& image = gifImage;
  while (decoder.rowsLeft != 0 && decoder.writePosition - decoder.rowStart >= image.imageWidth) {
    std::memcpy(rowBuffer, decoder.rowStart, image.imageWidth);
    const auto offset = static_cast<uint16_t>(decoder.currentRow - image.imageTop);
    const uint16_t pictureRow =
        image.interlaced ? static_cast<uint16_t>(image.imageTop + interleaveTable[offset]) : decoder.currentRow;
    rowHandler(rowBuffer, image.imageLeft, pictureRow, image.imageWidth);
    ++decoder.currentRow;
    --decoder.rowsLeft;
    decoder.rowStart += image.imageWidth;
  }
  if (decoder.rowsLeft == 0) decoder.rowStart = decoder.writePosition;  // what follows is dropped
  if (decoder.writePosition >= decodedBytes + decodedLimit) Moveback(decoder);
  Setboundary(decoder);
}

// A long string: copied from where it was written last, or spelt from the table when
// that is no longer held. The copy may overlap its source, whose bytes then repeat with
// the distance as period: pieces are copied from a whole number of periods back, at
// least a piece, and the bytes before the first such piece one at a time.
[[gnu::noinline]] void Copystring(uint8_t* at, uint32_t code, uint32_t shape, uint64_t lastPiece) {
  const uint32_t length = Length(shape);
  const uint32_t position = stringEntries.position[code];
  stringEntries.position[code] = static_cast<uint32_t>(at - decodedBytes);
  if (position == noPosition) {
    Spell(*codeTable, at, shape, lastPiece);
    return;
  }
  const uint8_t* const from = decodedBytes + position;
  const auto period = static_cast<uint32_t>(at - from);
  const uint32_t back = period >= copyBytes ? period : (copyBytes + period - 1) / period * period;
  uint32_t done = 0;
  for (; done < back - period && done < length; ++done) at[done] = from[done];
  for (; done < length; done += copyBytes) {
    uint8_t piece[copyBytes];
    std::memcpy(piece, at + done - back, copyBytes);
    std::memcpy(at + done, piece, copyBytes);
  }
}

// The entries this image used are the ones the next image clears.
void Freecodetable() {
  shapesUsedEnd = static_cast<uint16_t>(lzwDecoder.nextCode);
  pc::Farfree(codeTable);
  codeTable = nullptr;
}

[[noreturn]] void Illegalcode() {
  Freecodetable();
  Fatalerror("illegal code in GIF raster data");
}

// Makes the table as a clear code leaves it: roots and no other string. The entries
// from usedEnd on are no-strings already.
void Cleartable(LzwDecoder& decoder, uint32_t usedEnd) {
  const auto clearCode = static_cast<uint32_t>(decoder.clearCode);
  if (usedEnd > clearCode) std::memset(&stringEntries.shape[clearCode], 0, (usedEnd - clearCode) * sizeof(uint32_t));
  decoder.codeWidth = static_cast<int16_t>(decoder.codeSize + 1);
  decoder.codeMask = static_cast<int16_t>((1 << decoder.codeWidth) - 1);
  decoder.nextCode = static_cast<int16_t>(clearCode + 1);
  decoder.widthLimit = static_cast<int16_t>(std::bit_ceil(clearCode + 3));
  decoder.previousCode = -1;
}

// The decoder's state while the bytes of one sub-block are decoded, taken from
// lzwDecoder into locals: the global would have to be reloaded after every store into
// the stream, which may alias it. Before a call that reads or changes the global it is
// kept there, and taken again afterwards.
//
// Every code adds an entry from the previous code without a test: the first code after
// a clear code adds a no-string in the end code's place, and a full table adds to
// overflowEntry. Codes without a string (the two special codes, the code about to be
// added, and any beyond it) all take the one rare branch.
//
// exactMask: the code masks of code sizes 0 and 1 are not all ones below the width;
// they take a bit above the code only when a byte-at-a-time reader would already hold
// it, which is up to the next byte boundary.
template <bool exactMask>
class SubBlockDecoder {
 public:
  explicit SubBlockDecoder(const uint8_t* bytes) : table_(*codeTable), in_(bytes) {
    Takewidths();
    Takeposition();
    bits_ = lzwDecoder.bitAccumulator;
    bitCount_ = static_cast<uint32_t>(lzwDecoder.bitCount);
  }

  // Decodes count bytes followed by readSlack zero bytes; false once the end code has
  // been met.
  bool Decode(uint32_t count) {
    const uint8_t* const end = in_ + count;
    bool going = true;
    // While 8 bytes remain, one refill holds the bits of four codes.
    while (going && end - in_ >= 8) {
      Refill();
      going = Step() && Step() && Step() && Step();
    }
    // The last bytes of the sub-block: only as many codes as there are real bits for.
    while (going) {
      Refill();
      const auto real = static_cast<uint32_t>(static_cast<int32_t>(bitCount_) - 8 * static_cast<int32_t>(in_ - end));
      if (real < width_) {
        bitCount_ = real;  // the slack's bits above are zero
        break;
      }
      going = Step();
    }
    Keep();
    Keepbits();
    return going;
  }

 private:
  // The code widths and the next entry, as a clear code leaves them too.
  [[gnu::always_inline]] void Takewidths() {
    width_ = static_cast<uint32_t>(lzwDecoder.codeWidth);
    mask_ = static_cast<uint16_t>(lzwDecoder.codeMask);
    nextCode_ = static_cast<uint32_t>(lzwDecoder.nextCode);
    widthLimit_ = static_cast<uint32_t>(lzwDecoder.widthLimit);
    previous_ = lzwDecoder.previousCode < 0 ? noPreviousEntry : static_cast<uint32_t>(lzwDecoder.previousCode);
  }
  // Where the stream is written, as moving it back leaves it too.
  [[gnu::always_inline]] void Takeposition() {
    out_ = lzwDecoder.writePosition;
    boundary_ = lzwDecoder.boundary;
    previousAt_ = decodedBytes + lzwDecoder.previousPosition;
  }
  [[gnu::always_inline]] void Keep() {
    lzwDecoder.codeWidth = static_cast<int16_t>(width_);
    lzwDecoder.codeMask = static_cast<int16_t>(mask_);
    lzwDecoder.nextCode = static_cast<int16_t>(nextCode_);
    lzwDecoder.widthLimit = static_cast<int16_t>(widthLimit_);
    lzwDecoder.previousCode = previous_ == noPreviousEntry ? int16_t{-1} : static_cast<int16_t>(previous_);
    lzwDecoder.writePosition = out_;
    lzwDecoder.previousPosition = static_cast<uint32_t>(previousAt_ - decodedBytes);
  }
  // The bits not yet read, for the next sub-block.
  [[gnu::always_inline]] void Keepbits() {
    lzwDecoder.bitAccumulator = bits_;
    lzwDecoder.bitCount = static_cast<int16_t>(bitCount_);
  }

  // Tops the accumulator up to at least 56 bits, counting any slack bytes as well.
  [[gnu::always_inline]] void Refill() {
    bits_ |= Load(in_) << bitCount_;
    in_ += (63 - bitCount_) >> 3;
    bitCount_ |= 56;
  }

  [[gnu::always_inline]] uint32_t Readcode() {
    uint32_t code = static_cast<uint32_t>(bits_) & mask_;
    if constexpr (exactMask) code &= (1U << (width_ + ((bitCount_ - width_) & 7))) - 1;
    bits_ >>= width_;
    bitCount_ -= width_;
    return code;
  }

  // Adds the previous string plus the byte z, and widens the codes when the entry just
  // added is the last the width can name.
  [[gnu::always_inline]] void Addentry(uint32_t z) {
    const uint32_t prefix = stringEntries.shape[previous_];
    const uint32_t used = Length(prefix) % pieceBytes;  // bytes in the prefix's last piece
    const uint32_t longer = prefix + 1;
    stringEntries.shape[nextCode_] = used != 0 ? longer : (longer & ~(0xFFFU << 12)) | previous_ << 12;
    const uint32_t at = used * 8;
    table_.lastPiece[nextCode_] = (table_.lastPiece[previous_] & ~(uint64_t{0xFF} << at)) | uint64_t{z} << at;
    stringEntries.position[nextCode_] = static_cast<uint32_t>(previousAt_ - decodedBytes);
    ++nextCode_;
    if (exactMask ? nextCode_ == widthLimit_ : nextCode_ > mask_) [[unlikely]] {
      if (nextCode_ < codeTableSize) {
        ++width_;
        mask_ += nextCode_;
        widthLimit_ = 2 * nextCode_;
      } else {
        nextCode_ = overflowEntry;
      }
    }
  }

  [[gnu::always_inline]] void Clear() {
    Keep();
    Cleartable(lzwDecoder, nextCode_);
    Takewidths();
  }

  // Writes the code's string to the stream and hands on the rows it finishes.
  [[gnu::always_inline]] void Writestring(uint32_t code, uint32_t shape, uint64_t lastPiece) {
    const uint32_t length = Length(shape);
    if (length <= longString) [[likely]] {
      Spell(table_, out_, shape, lastPiece);
    } else {
      Copystring(out_, code, shape, lastPiece);
    }
    previousAt_ = out_;
    out_ += length;
    if (out_ >= boundary_) [[unlikely]] {
      Keep();
      Passboundary(lzwDecoder);
      Takeposition();
    }
  }

  // Handles the next code; false at the end code.
  [[gnu::always_inline]] bool Step() {
    const uint32_t code = Readcode();
    uint32_t shape = stringEntries.shape[code];
    uint64_t lastPiece = table_.lastPiece[code];
    if (Length(shape) != 0) [[likely]] {
      Addentry(Firstbyte(shape));
    } else if (code == static_cast<uint32_t>(lzwDecoder.endCode)) {
      return false;
    } else if (code == nextCode_) {
      // Not in the table yet: the previous string plus its own first byte.
      Addentry(Firstbyte(stringEntries.shape[previous_]));
      shape = stringEntries.shape[code];
      lastPiece = table_.lastPiece[code];
    } else if (code == static_cast<uint32_t>(lzwDecoder.clearCode)) {
      Clear();
      return true;
    } else {
      Keep();
      Illegalcode();
    }
    previous_ = code;
    Writestring(code, shape, lastPiece);
    return true;
  }

  CodeTable& table_;
  uint32_t width_, mask_, nextCode_, widthLimit_, previous_;
  uint64_t bits_;
  uint32_t bitCount_;
  uint8_t* out_;
  uint8_t* boundary_;
  uint8_t* previousAt_;  // where the previous code's string starts
  const uint8_t* in_;
};

template <bool exactMask>
bool Decodebytes(const uint8_t* bytes, uint32_t count) {
  return SubBlockDecoder<exactMask>(bytes).Decode(count);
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
  decoder.writePosition = decodedBytes;
  decoder.rowStart = decodedBytes;
  decoder.previousPosition = 0;
  Setboundary(decoder);
  Startimage();
  decoder.bitAccumulator = 0;
  decoder.bitCount = 0;

  const int sizeByte = Readbyte();
  if (sizeByte < 0) return;  // the file ends before the raster data
  if (sizeByte > largestCodeSize) Fatalerror("illegal code in GIF raster data");
  decoder.codeSize = static_cast<int16_t>(sizeByte);
  decoder.clearCode = static_cast<int16_t>(1 << decoder.codeSize);
  decoder.endCode = static_cast<int16_t>(decoder.clearCode + 1);

  codeTable = static_cast<CodeTable*>(pc::Farmalloc(sizeof(CodeTable)));
  if (codeTable == nullptr) Fatalerror("not enough memory for GIF code table");
  for (uint32_t root = 0; root < static_cast<uint32_t>(decoder.clearCode); ++root) {
    stringEntries.shape[root] = Shape(1, 0, root & 0xFF);
    codeTable->lastPiece[root] = root & 0xFF;
  }
  stringEntries.shape[noPreviousEntry] = Shape(0xFFF, 0, 0);
  codeTable->lastPiece[noPreviousEntry] = 0;
  Cleartable(decoder, shapesUsedEnd);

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
