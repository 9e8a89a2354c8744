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
// previous code, whose length makes the entry added from it a no-string.
constexpr uint16_t overflowEntry = codeTableSize;
constexpr uint16_t noPreviousEntry = codeTableSize + 1;
// The last pieces: 32 KB of far heap, taken for each image. Every entry is written when
// it is added, before any code reads it, so the block needs no clearing.
struct CodeTable {
  uint64_t lastPiece[codeTableSize + 2];  // byte i is string byte 8k + i (lowest byte first)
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
  uint8_t* writePosition = nullptr;  // in decodedBytes
  uint8_t* rowStart = nullptr;       // the first byte of the row being written
  // Once writePosition reaches it, rows are handed on or the stream moves back: the
  // row's end or the stream's limit, whichever comes first.
  uint8_t* boundary = nullptr;
  uint32_t previousPosition = 0;  // where the previous code's string starts in decodedBytes
};
extern LzwDecoder lzwDecoder;

// Where finished rows go: Renderscanline, unless a test or a measurement of the decoder
// alone takes them. Arguments as Renderscanline's.
using RowHandler = void (*)(const uint8_t* rowBuffer, uint16_t imageLeft, uint16_t pictureRow,
                            uint16_t imageWidth);
extern RowHandler rowHandler;
extern CodeTable* codeTable;  // far heap, only during Decoderaster
// The image's decoded bytes as one stream, each string written after the one before;
// finished rows are copied out to rowBuffer. A long string is copied from where it was
// written before, while that is still held. When the stream nears the end it moves back
// to the start with the row being written and the bytes just before it.
// Long strings are copied in pieces of copyBytes, the last of which may run past the end.
constexpr uint32_t decodedLimit = 160 * 1024;
constexpr int copyBytes = 2 * pieceBytes;
extern uint8_t decodedBytes[decodedLimit + codeTableSize + copyBytes];
constexpr uint32_t noPosition = UINT32_MAX;
// The rest of each entry, in one record so that the decoder reaches both arrays from
// one address.
struct StringEntries {
  // Length | link << 12 | first byte << 24; length 0: no string, which is how a code
  // without a string is told. The shapes stay from one image to the next with every
  // entry from shapesUsedEnd on a no-string, so that an image clears only the entries
  // the image before it used: most of the table, for a small image.
  uint32_t shape[codeTableSize + 2];
  // Where in decodedBytes the string was written last; noPosition: no longer held.
  uint32_t position[codeTableSize + 2];
};
extern StringEntries stringEntries;
extern uint16_t shapesUsedEnd;

// Decodes the current image's raster data; returns at the end code, at a zero-length or
// missing sub-block, or when a key is waiting (then stopDisplay is set).
void Decoderaster();
// Fills interleaveTable with the row offsets of an interlaced image in data order.
void Buildinterleavetable(uint16_t* table, uint16_t height);
