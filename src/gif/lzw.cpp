#include "gif/lzw.h"

#include <algorithm>
#include <cstring>

#include "colour/render.h"
#include "frame/program.h"
#include "gif/display.h"
#include "gif/stream.h"
#include "pc/pc.h"

LzwDecoder lzwDecoder;
CodeEntry* codeTable = nullptr;
uint8_t outputStack[codeTableSize];
RowHandler rowHandler = Renderscanline;

namespace {

constexpr int largestCodeSize = 11;  // the roots and the two special codes must fit
constexpr int subBlockSize = 256;
constexpr uint16_t discardSize = 4096;

// Pixels beyond the image's last row land here and are dropped.
uint8_t discardRow[discardSize];

// The operations below work on a decoder state passed in: the global one for the
// single-step interface, a local copy while a sub-block is decoded. Inlined, the copy
// stays in registers; the global would have to be reloaded after every byte written to
// the row, since a byte store may alias anything.

[[gnu::always_inline]] inline void Discardrows(LzwDecoder& decoder) {
  decoder.writePosition = discardRow;
  decoder.pixelsLeft = discardSize;
}

[[gnu::always_inline]] inline void Startrow(LzwDecoder& decoder) {
  decoder.currentColumn = gifImage.imageLeft;
  decoder.writePosition = rowBuffer;
  decoder.pixelsLeft = gifImage.imageWidth;
}

[[gnu::always_inline]] inline void Finishrow(LzwDecoder& decoder) {
  const GifImage& image = gifImage;
  if (decoder.rowsLeft == 0) {
    Discardrows(decoder);
    return;
  }
  const auto offset = static_cast<uint16_t>(decoder.currentRow - image.imageTop);
  const uint16_t pictureRow =
      image.interlaced ? static_cast<uint16_t>(image.imageTop + interleaveTable[offset]) : decoder.currentRow;
  rowHandler(rowBuffer, image.imageLeft, pictureRow, image.imageWidth);
  ++decoder.currentRow;
  if (--decoder.rowsLeft == 0) {
    Discardrows(decoder);
  } else {
    Startrow(decoder);
  }
}

[[gnu::always_inline]] inline void Putbyte(LzwDecoder& decoder, uint8_t value) {
  *decoder.writePosition++ = value;
  ++decoder.currentColumn;
  if (--decoder.pixelsLeft == 0) Finishrow(decoder);
}

[[gnu::always_inline]] inline void Advance(LzwDecoder& decoder, int count) {
  decoder.writePosition += count;
  decoder.currentColumn = static_cast<uint16_t>(decoder.currentColumn + count);
  decoder.pixelsLeft = static_cast<uint16_t>(decoder.pixelsLeft - count);
  if (decoder.pixelsLeft == 0) Finishrow(decoder);
}

// Writes the string of entry backwards, its last byte just before end: each entry gives
// its own byte and leads to its prefix, so no stack of entries is needed.
[[gnu::always_inline]] inline void Spellstring(const CodeEntry* table, const CodeEntry* entry, uint8_t* end) {
  for (int n = entry->length; n > 1; --n) {
    *--end = entry->lastByte;
    entry = &table[entry->link];
  }
  *--end = entry->lastByte;
}

[[gnu::always_inline]] inline void Emitstring(LzwDecoder& decoder, const CodeEntry* table, const CodeEntry* entry) {
  const uint16_t length = entry->length;
  if (length <= decoder.pixelsLeft) {
    Spellstring(table, entry, decoder.writePosition + length);
    Advance(decoder, length);
    return;
  }
  // The string runs over the end of the row: the rest of it starts the next row.
  Spellstring(table, entry, outputStack + length);
  const uint8_t* from = outputStack;
  for (int remaining = length; remaining > 0;) {
    const int piece = std::min<int>(remaining, decoder.pixelsLeft);
    std::memcpy(decoder.writePosition, from, static_cast<size_t>(piece));
    from += piece;
    remaining -= piece;
    Advance(decoder, piece);
  }
}

[[gnu::always_inline]] inline void Addentry(LzwDecoder& decoder, CodeEntry* table, uint16_t prefix, uint8_t lastByte) {
  // A full table takes no more entries; the stream goes on with 12-bit codes.
  if (decoder.nextCode >= codeTableSize) return;
  CodeEntry& entry = table[decoder.nextCode];
  ++decoder.nextCode;
  entry.link = prefix;
  entry.firstByte = table[prefix].firstByte;
  entry.lastByte = lastByte;
  entry.length = static_cast<uint16_t>(table[prefix].length + 1);
  if ((decoder.nextCode & decoder.codeMask) == 0 && decoder.nextCode < codeTableSize) {
    ++decoder.codeWidth;
    decoder.codeMask = static_cast<int16_t>(decoder.codeMask + decoder.nextCode);
  }
}

[[gnu::always_inline]] inline void Resetcodes(LzwDecoder& decoder) {
  decoder.codeWidth = static_cast<int16_t>(decoder.codeSize + 1);
  decoder.codeMask = static_cast<int16_t>((1 << decoder.codeWidth) - 1);
  decoder.nextCode = static_cast<int16_t>(decoder.clearCode + 2);
  decoder.previousCode = -1;
}

void Freecodetable() {
  pc::Farfree(codeTable);
  codeTable = nullptr;
}

[[gnu::always_inline]] inline void Decodecode(LzwDecoder& decoder, CodeEntry* table, uint16_t code) {
  const auto clearCode = static_cast<uint16_t>(decoder.clearCode);
  const auto nextCode = static_cast<uint16_t>(decoder.nextCode);
  const bool hasPrevious = decoder.previousCode != -1;
  const auto previousCode = static_cast<uint16_t>(decoder.previousCode);
  if (code < clearCode) {
    Putbyte(decoder, static_cast<uint8_t>(code));
    if (hasPrevious) Addentry(decoder, table, previousCode, table[code].firstByte);
  } else if (code == clearCode) {
    Resetcodes(decoder);
    return;
  } else if (code < nextCode) {
    Emitstring(decoder, table, &table[code]);
    if (hasPrevious) Addentry(decoder, table, previousCode, table[code].firstByte);
  } else if (code == nextCode && hasPrevious) {
    Addentry(decoder, table, previousCode, table[previousCode].firstByte);
    Emitstring(decoder, table, &table[code]);
  } else {
    Freecodetable();
    Fatalerror("illegal code in GIF raster data");
  }
  decoder.previousCode = static_cast<int16_t>(code);
}

// Decodes the bytes of one sub-block; false once the end code has been met.
bool Decodebytes(const uint8_t* bytes, uint32_t count) {
  LzwDecoder decoder = lzwDecoder;
  CodeEntry* const table = codeTable;
  bool going = true;
  for (uint32_t i = 0; i < count && going; ++i) {
    decoder.bitAccumulator += static_cast<uint32_t>(bytes[i]) << decoder.bitCount;
    decoder.bitCount = static_cast<int16_t>(decoder.bitCount + 8);
    while (decoder.bitCount >= decoder.codeWidth) {
      const auto code = static_cast<uint16_t>(decoder.bitAccumulator & static_cast<uint32_t>(decoder.codeMask));
      decoder.bitAccumulator >>= decoder.codeWidth;
      decoder.bitCount = static_cast<int16_t>(decoder.bitCount - decoder.codeWidth);
      if (code == decoder.endCode) {
        going = false;
        break;
      }
      Decodecode(decoder, table, code);
    }
  }
  lzwDecoder = decoder;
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

void Finishrow() { Finishrow(lzwDecoder); }

void Emitstring(const CodeEntry* entry) { Emitstring(lzwDecoder, codeTable, entry); }

void Decodecode(uint16_t code) { Decodecode(lzwDecoder, codeTable, code); }

void Decoderaster() {
  LzwDecoder& decoder = lzwDecoder;
  const GifImage& image = gifImage;
  decoder.currentRow = image.imageTop;
  decoder.rowsLeft = image.imageWidth == 0 ? 0 : image.imageHeight;
  if (decoder.rowsLeft == 0) {
    Discardrows(decoder);
  } else {
    Startrow(decoder);
  }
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
  Resetcodes(decoder);

  codeTable = static_cast<CodeEntry*>(pc::Farmalloc(codeTableSize * sizeof(CodeEntry)));
  if (codeTable == nullptr) Fatalerror("not enough memory for GIF code table");
  for (int root = 0; root < decoder.clearCode; ++root) {
    codeTable[root] = {noLink, static_cast<uint8_t>(root), static_cast<uint8_t>(root), 1};
  }

  uint8_t subBlock[subBlockSize];
  for (int length = Readbyte(); length > 0; length = Readbyte()) {
    if (pc::Kbhit()) {
      gifPicture.stopDisplay = true;
      break;
    }
    const uint32_t delivered = Readblock(subBlock, static_cast<uint32_t>(length));
    if (!Decodebytes(subBlock, delivered)) break;
    if (delivered < static_cast<uint32_t>(length)) break;  // the file ended inside the data
  }
  Freecodetable();
}
