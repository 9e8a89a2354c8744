// The project's own GIF encoder: LZW compression of colour indices and whole files of
// one or more images, for realistic test pictures, benchmarks and the samples.
#pragma once

#include <cstdint>
#include <vector>

#include "support/gif_builder.h"

namespace giftest {

enum class TableFull {
  clear,     // a clear code as soon as all 4096 codes are in use (what encoders do)
  keepGoing  // no clear: the rest of the data is coded with the full table
};

// The code stream (not yet cut into sub-blocks) of indices, each < 2^codeSize, codeSize
// 2..8. It starts with a clear code and ends with the end code.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int codeSize,
                               TableFull full = TableFull::clear);

// The smallest code size GIF allows for a table of 2^bits entries.
int Codesize(int tableBits);

struct Frame {
  uint16_t left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height, rows top to bottom in picture order
  Palette localTable;            // empty: the global table
  bool interlaced = false;
  // A graphic control extension is written when any of these is set.
  int disposal = 0;
  uint16_t delay = 0;
  bool transparent = false;
  uint8_t transparentIndex = 0;
};

struct Picture {
  uint16_t width = 0, height = 0;  // logical screen
  Palette globalTable;             // empty: no global table
  uint8_t background = 0;
  uint8_t aspect = 0;
  bool version89a = true;
  std::vector<Frame> frames;
};

// The whole file, trailer included.
std::vector<uint8_t> EncodeGif(const Picture& picture);
// The rows of an interlaced image in the order they are stored.
std::vector<uint16_t> Interlaceorder(uint16_t height);

}  // namespace giftest
