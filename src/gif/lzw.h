// The LZW raster decoder: turns an image's code stream into rows of colour indices and
// hands each finished row to Renderscanline.
#pragma once

#include <cstdint>

constexpr int codeTableSize = 4096;
constexpr uint16_t noLink = 0xFFFF;

// Six bytes, as a far pointer and two bytes are: the table costs 24 KB of far heap.
struct CodeEntry {
  uint16_t link;      // codeTable index of the prefix string's entry; noLink for a root
  uint8_t firstByte;  // first byte of the whole string
  uint8_t lastByte;   // the byte this entry appends to its prefix
  uint16_t length;    // bytes in the whole string, so that it can be spelt from its end
};

struct LzwDecoder {
  int16_t codeSize = 0;
  int16_t clearCode = 0;
  int16_t endCode = 0;
  int16_t codeWidth = 0;
  int16_t codeMask = 0;
  int16_t nextCode = 0;
  int16_t previousCode = -1;    // -1: none since the last clear code
  uint32_t bitAccumulator = 0;  // lowest bit first
  int16_t bitCount = 0;
  uint16_t currentRow = 0;      // imageTop + rows finished
  uint16_t currentColumn = 0;   // picture column of the next pixel
  uint8_t* writePosition = nullptr;
  uint16_t rowsLeft = 0;        // rows still to hand on; excess pixel data is dropped
  uint16_t pixelsLeft = 0;      // pixels still missing from the current row
};
extern LzwDecoder lzwDecoder;

// Where finished rows go: Renderscanline, unless a test or a measurement of the decoder
// alone takes them. Arguments as Renderscanline's.
using RowHandler = void (*)(const uint8_t* rowBuffer, uint16_t imageLeft, uint16_t pictureRow,
                            uint16_t imageWidth);
extern RowHandler rowHandler;
extern CodeEntry* codeTable;  // far heap, only during Decoderaster
// A string that runs over a row end is spelt out here first; the longest fits.
extern uint8_t outputStack[codeTableSize];

// Decodes the current image's raster data; returns at the end code, at a zero-length or
// missing sub-block, or when a key is waiting (then stopDisplay is set).
void Decoderaster();
// Handles one code other than the end code.
void Decodecode(uint16_t code);
// Puts the whole string of a table entry into the row, first byte first.
void Emitstring(const CodeEntry* entry);
// Hands the completed row on and starts the next one.
void Finishrow();
// Fills interleaveTable with the row offsets of an interlaced image in data order.
void Buildinterleavetable(uint16_t* table, uint16_t height);
