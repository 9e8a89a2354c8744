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

void Discardrows() {
  lzwDecoder.writePosition = discardRow;
  lzwDecoder.pixelsLeft = discardSize;
}

void Startrow() {
  lzwDecoder.currentColumn = gifImage.imageLeft;
  lzwDecoder.writePosition = rowBuffer;
  lzwDecoder.pixelsLeft = gifImage.imageWidth;
}

void Putbyte(uint8_t value) {
  LzwDecoder& decoder = lzwDecoder;
  *decoder.writePosition++ = value;
  ++decoder.currentColumn;
  if (--decoder.pixelsLeft == 0) Finishrow();
}

void Addentry(uint16_t prefix, uint8_t lastByte) {
  LzwDecoder& decoder = lzwDecoder;
  // A full table takes no more entries; the stream goes on with 12-bit codes.
  if (decoder.nextCode >= codeTableSize) return;
  CodeEntry& entry = codeTable[decoder.nextCode];
  ++decoder.nextCode;
  entry.link = prefix;
  entry.firstByte = codeTable[prefix].firstByte;
  entry.lastByte = lastByte;
  entry.length = static_cast<uint16_t>(codeTable[prefix].length + 1);
  if ((decoder.nextCode & decoder.codeMask) == 0 && decoder.nextCode < codeTableSize) {
    ++decoder.codeWidth;
    decoder.codeMask = static_cast<int16_t>(decoder.codeMask + decoder.nextCode);
  }
}

void Resetcodes() {
  LzwDecoder& decoder = lzwDecoder;
  decoder.codeWidth = static_cast<int16_t>(decoder.codeSize + 1);
  decoder.codeMask = static_cast<int16_t>((1 << decoder.codeWidth) - 1);
  decoder.nextCode = static_cast<int16_t>(decoder.clearCode + 2);
  decoder.previousCode = -1;
}

void Freecodetable() {
  pc::Farfree(codeTable);
  codeTable = nullptr;
}

// Writes the string of entry backwards, its last byte just before end: each entry gives
// its own byte and leads to its prefix, so no stack is needed.
void Spellstring(const CodeEntry* entry, uint8_t* end) {
  const CodeEntry* const table = codeTable;
  for (int n = entry->length; n > 1; --n) {
    *--end = entry->lastByte;
    entry = &table[entry->link];
  }
  *--end = entry->lastByte;
}

// Decodes the bytes of one sub-block; false once the end code has been met.
bool Decodebytes(const uint8_t* bytes, uint32_t count) {
  LzwDecoder& decoder = lzwDecoder;
  uint32_t accumulator = decoder.bitAccumulator;
  int bitCount = decoder.bitCount;
  bool going = true;
  for (uint32_t i = 0; i < count && going; ++i) {
    accumulator += static_cast<uint32_t>(bytes[i]) << bitCount;
    bitCount += 8;
    while (bitCount >= decoder.codeWidth) {
      const auto code = static_cast<uint16_t>(accumulator & static_cast<uint32_t>(decoder.codeMask));
      accumulator >>= decoder.codeWidth;
      bitCount -= decoder.codeWidth;
      if (code == decoder.endCode) {
        going = false;
        break;
      }
      Decodecode(code);
    }
  }
  decoder.bitAccumulator = accumulator;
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

void Finishrow() {
  LzwDecoder& decoder = lzwDecoder;
  const GifImage& image = gifImage;
  if (decoder.rowsLeft == 0) {
    Discardrows();
    return;
  }
  const auto offset = static_cast<uint16_t>(decoder.currentRow - image.imageTop);
  const uint16_t pictureRow =
      image.interlaced ? static_cast<uint16_t>(image.imageTop + interleaveTable[offset]) : decoder.currentRow;
  rowHandler(rowBuffer, image.imageLeft, pictureRow, image.imageWidth);
  ++decoder.currentRow;
  if (--decoder.rowsLeft == 0) {
    Discardrows();
  } else {
    Startrow();
  }
}

void Emitstring(const CodeEntry* entry) {
  LzwDecoder& decoder = lzwDecoder;
  const uint16_t length = entry->length;
  if (length <= decoder.pixelsLeft) {
    Spellstring(entry, decoder.writePosition + length);
    decoder.writePosition += length;
    decoder.currentColumn = static_cast<uint16_t>(decoder.currentColumn + length);
    decoder.pixelsLeft = static_cast<uint16_t>(decoder.pixelsLeft - length);
    if (decoder.pixelsLeft == 0) Finishrow();
    return;
  }
  // The string runs over the end of the row: the rest of it starts the next row.
  Spellstring(entry, outputStack + length);
  const uint8_t* from = outputStack;
  int remaining = length;
  while (remaining > 0) {
    const int piece = std::min<int>(remaining, decoder.pixelsLeft);
    std::memcpy(decoder.writePosition, from, static_cast<size_t>(piece));
    from += piece;
    remaining -= piece;
    decoder.writePosition += piece;
    decoder.currentColumn = static_cast<uint16_t>(decoder.currentColumn + piece);
    decoder.pixelsLeft = static_cast<uint16_t>(decoder.pixelsLeft - piece);
    if (decoder.pixelsLeft == 0) Finishrow();
  }
}

void Decodecode(uint16_t code) {
  LzwDecoder& decoder = lzwDecoder;
  const auto clearCode = static_cast<uint16_t>(decoder.clearCode);
  const auto nextCode = static_cast<uint16_t>(decoder.nextCode);
  const bool hasPrevious = decoder.previousCode != -1;
  const auto previousCode = static_cast<uint16_t>(decoder.previousCode);
  if (code < clearCode) {
    Putbyte(static_cast<uint8_t>(code));
    if (hasPrevious) Addentry(previousCode, codeTable[code].firstByte);
  } else if (code == clearCode) {
    Resetcodes();
    return;
  } else if (code < nextCode) {
    Emitstring(&codeTable[code]);
    if (hasPrevious) Addentry(previousCode, codeTable[code].firstByte);
  } else if (code == nextCode && hasPrevious) {
    Addentry(previousCode, codeTable[previousCode].firstByte);
    Emitstring(&codeTable[code]);
  } else {
    Freecodetable();
    Fatalerror("illegal code in GIF raster data");
  }
  decoder.previousCode = static_cast<int16_t>(code);
}

void Decoderaster() {
  LzwDecoder& decoder = lzwDecoder;
  const GifImage& image = gifImage;
  decoder.currentRow = image.imageTop;
  decoder.rowsLeft = image.imageWidth == 0 ? 0 : image.imageHeight;
  if (decoder.rowsLeft == 0) {
    Discardrows();
  } else {
    Startrow();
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
  Resetcodes();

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
