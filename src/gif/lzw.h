// The LZW raster decoder: turns an image's code stream into rows of colour indices and
// hands each finished row to Renderscanline.
#pragma once

#include <cstdint>

constexpr int codeTableSize = 4096;
// A string's bytes are kept and written in pieces of this many, one store each.
constexpr int pieceBytes = 8;

// Every string is its prefix plus one byte, so a string is stored as its last piece
// only: the bytes from the last multiple of pieceBytes on, plus a link to the entry
// holding the whole string up to there, whose last piece is full. A string of n bytes
// is spelt in (n + 7) / 8 stores, from its end. Two entries follow the codes' own: one
// that takes the entries a full table has no room for, and one that stands for no
// previous code, whose length makes the entry added from it a no-string. 48 KB of far heap.
constexpr uint16_t overflowEntry = codeTableSize;
constexpr uint16_t noPreviousEntry = codeTableSize + 1;
struct CodeTable {
  uint64_t lastPiece[codeTableSize + 2];  // byte i is string byte 8k + i (lowest byte first)
  uint32_t shape[codeTableSize + 2];      // length | link << 12 | first byte << 24; length 0: no string
};

struct LzwDecoder {
  int16_t codeSize = 0;
  int16_t clearCode = 0;
  int16_t endCode = 0;
  int16_t codeWidth = 0;
  int16_t codeMask = 0;
  // The entry the next code adds. Right after a clear code it is the end code's, where
  // the entry made from no previous code goes and stays a no-string.
  int16_t nextCode = 0;
  int16_t widthLimit = 0;       // the width grows when nextCode reaches it
  int16_t previousCode = -1;    // -1: none since the last clear code
  uint64_t bitAccumulator = 0;  // lowest bit first; the bits above bitCount are zero
  int16_t bitCount = 0;
  uint16_t currentRow = 0;      // imageTop + rows finished
  uint16_t rowsLeft = 0;        // rows still to hand on; excess pixel data is dropped
  uint8_t* writePosition = nullptr;
  uint8_t* rowEnd = nullptr;    // one past the last byte of the row being written
  int16_t asideCode = -1;       // the code whose string outputStack holds, -1 for none
};
extern LzwDecoder lzwDecoder;

// Where finished rows go: Renderscanline, unless a test or a measurement of the decoder
// alone takes them. Arguments as Renderscanline's.
using RowHandler = void (*)(const uint8_t* rowBuffer, uint16_t imageLeft, uint16_t pictureRow,
                            uint16_t imageWidth);
extern RowHandler rowHandler;
extern CodeTable* codeTable;  // far heap, only during Decoderaster
// Long strings and those that do not fit in what is left of the row are spelt out here
// first; the longest fits, with the slack of its last piece.
extern uint8_t outputStack[codeTableSize + pieceBytes];

// Decodes the current image's raster data; returns at the end code, at a zero-length or
// missing sub-block, or when a key is waiting (then stopDisplay is set).
void Decoderaster();
// Fills interleaveTable with the row offsets of an interlaced image in data order.
void Buildinterleavetable(uint16_t* table, uint16_t height);
