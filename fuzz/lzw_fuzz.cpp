// Fuzz target: the code stream of one image, at any code size, decoded by the raster
// decoder and by a plain decoder written straight from the rules (one byte at a time,
// strings spelt through a stack). The rows handed on, their order and whether the stream
// ends the program must agree; anything the sanitizers report, a hang or a crash is a
// fault too. Input: the code size byte, the image width, the height (bit 7: interlaced),
// the sub-block length, the kind of stream (below), then the stream. Build with
// -DVELMO_FUZZ=ON and run as lzw_fuzz CORPUS_DIR (see `make fuzz`).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "colour/render.h"
#include "fuzz/fuzz_support.h"
#include "gif/display.h"
#include "gif/lzw.h"
#include "gif/stream.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "support/picture_machine.h"

namespace {

struct Row {
  uint16_t pictureRow;
  std::vector<uint8_t> pixels;
  bool operator==(const Row&) const = default;
};
struct Outcome {
  std::vector<Row> rows;
  bool illegal = false;
  bool operator==(const Outcome&) const = default;
};

struct Image {
  int codeSize;
  uint16_t width, height;
  bool interlaced;
  size_t chunk;
  std::vector<uint8_t> stream;
};

// The rules as written: a code table of prefix links, every string spelt from its end
// onto a stack, the width grown after the entry that fills it.
class Rules {
 public:
  enum class Result { going, ended, illegal };

  explicit Rules(int codeSize) : codeSize_(codeSize), clearCode_(1 << codeSize), table_(4096) {
    for (int i = 0; i < clearCode_; ++i) table_[static_cast<size_t>(i)] = {-1, static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    Clear();
  }
  int Width() const { return width_; }
  int Mask() const { return mask_; }
  int Clearcode() const { return clearCode_; }
  // The codes that are strings now: 0 .. Limit() - 1 but for the two special codes.
  int Limit() const { return nextCode_ + (previous_ != -1 && nextCode_ < 4096); }

  template <typename Put>
  Result Handle(int code, Put put) {
    if (code == clearCode_ + 1) return Result::ended;
    if (code < clearCode_) {
      put(static_cast<uint8_t>(code));
      if (previous_ != -1) Add(previous_, static_cast<uint8_t>(code));
    } else if (code == clearCode_) {
      Clear();
      return Result::going;
    } else if (code < nextCode_) {
      Emit(code, put);
      if (previous_ != -1) Add(previous_, table_[static_cast<size_t>(code)].first);
    } else if (code == nextCode_ && previous_ != -1) {
      Add(previous_, table_[static_cast<size_t>(previous_)].first);
      Emit(code, put);
    } else {
      return Result::illegal;
    }
    previous_ = code;
    return Result::going;
  }

 private:
  struct Entry {
    int prefix;
    uint8_t first, last;
  };
  void Clear() {
    width_ = codeSize_ + 1;
    mask_ = (1 << width_) - 1;
    nextCode_ = clearCode_ + 2;
    previous_ = -1;
  }
  void Add(int prefix, uint8_t last) {
    if (nextCode_ >= 4096) return;
    table_[static_cast<size_t>(nextCode_)] = {prefix, table_[static_cast<size_t>(prefix)].first, last};
    ++nextCode_;
    if ((nextCode_ & mask_) == 0 && nextCode_ < 4096) {
      ++width_;
      mask_ += nextCode_;
    }
  }
  template <typename Put>
  void Emit(int code, Put put) {
    stack_.clear();
    for (int e = code; e != -1; e = table_[static_cast<size_t>(e)].prefix) stack_.push_back(table_[static_cast<size_t>(e)].last);
    for (auto byte = stack_.rbegin(); byte != stack_.rend(); ++byte) put(*byte);
  }

  int codeSize_, clearCode_;
  std::vector<Entry> table_;
  std::vector<uint8_t> stack_;
  int width_ = 0, mask_ = 0, nextCode_ = 0, previous_ = -1;
};

// The rules' decoding of the stream: a 32-bit accumulator filled a byte at a time.
Outcome Reference(const Image& image) {
  Outcome outcome;
  if (image.codeSize > 11) {
    outcome.illegal = true;
    return outcome;
  }
  Rules rules(image.codeSize);
  std::vector<uint16_t> order(image.height);
  if (image.interlaced && image.height > 0) Buildinterleavetable(order.data(), image.height);
  std::vector<uint8_t> row;
  const auto put = [&](uint8_t byte) {
    if (image.width == 0 || outcome.rows.size() >= image.height) return;
    row.push_back(byte);
    if (row.size() < image.width) return;
    const size_t k = outcome.rows.size();
    outcome.rows.push_back({static_cast<uint16_t>(image.interlaced ? order[k] : k), row});
    row.clear();
  };
  uint32_t bits = 0;
  int bitCount = 0;
  for (uint8_t byte : image.stream) {
    bits += static_cast<uint32_t>(byte) << bitCount;
    bitCount += 8;
    while (bitCount >= rules.Width()) {
      const int code = static_cast<int>(bits & static_cast<uint32_t>(rules.Mask()));
      bits >>= rules.Width();
      bitCount -= rules.Width();
      const Rules::Result result = rules.Handle(code, put);
      if (result == Rules::Result::ended) return outcome;
      outcome.illegal = result == Rules::Result::illegal;
      if (outcome.illegal) return outcome;
    }
  }
  return outcome;
}

// A stream of legal codes chosen by pairs of input bytes, so that the fuzzer reaches deep
// tables, long strings and full tables: a choice picks one of the codes that are strings
// now, a clear code when it is a multiple of 1024, and ends the stream at 0xFFFF.
std::vector<uint8_t> Legalstream(int codeSize, const uint8_t* choices, size_t size) {
  Rules rules(codeSize);
  std::vector<uint8_t> stream;
  uint32_t bits = 0;
  int bitCount = 0;
  const auto write = [&](int code, int width) {
    bits |= static_cast<uint32_t>(code) << bitCount;
    for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8) stream.push_back(static_cast<uint8_t>(bits));
  };
  for (size_t at = 0; at + 1 < size; at += 2) {
    const int choice = choices[at] | choices[at + 1] << 8;
    if (choice == 0xFFFF) break;
    int code = rules.Clearcode();
    if (choice % 1024 != 0) {
      // The strings: the roots, then the entries above the two special codes.
      const int strings = rules.Limit() - 2;
      code = choice % strings;
      if (code >= rules.Clearcode()) code += 2;
    }
    write(code, rules.Width());
    rules.Handle(code, [](uint8_t) {});
  }
  write(rules.Clearcode() + 1, rules.Width());
  if (bitCount > 0) stream.push_back(static_cast<uint8_t>(bits));
  return stream;
}

// The raster data as the file holds it: the code size byte, sub-blocks, the terminator.
std::vector<uint8_t> Rasterdata(const Image& image) {
  std::vector<uint8_t> file = {static_cast<uint8_t>(image.codeSize)};
  for (size_t at = 0; at < image.stream.size(); at += image.chunk) {
    const size_t length = std::min(image.chunk, image.stream.size() - at);
    file.push_back(static_cast<uint8_t>(length));
    file.insert(file.end(), image.stream.begin() + static_cast<std::ptrdiff_t>(at),
                image.stream.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  file.push_back(0);
  file.push_back(0x3B);
  return file;
}

Outcome* decoded = nullptr;
void Keeprow(const uint8_t* row, uint16_t, uint16_t pictureRow, uint16_t width) {
  decoded->rows.push_back({static_cast<uint16_t>(pictureRow - gifImage.imageTop), std::vector<uint8_t>(row, row + width)});
}

// The program started once: the decoder sets up all it reads per image.
pc::Machine& Machine() {
  static testing_support::EscapeHost host;
  static pc::Machine& machine = []() -> pc::Machine& {
    pc::Machine& made = fuzz_support::MachineFor({pc::AdapterKind::vga, 256}, fuzz_support::Directory(), host);
    testing_support::StartPictureProgram(made);
    return made;
  }();
  return machine;
}

Outcome Decoded(const Image& image) {
  pc::Machine& machine = Machine();
  const std::vector<uint8_t> file = Rasterdata(image);
  testing_support::WriteHostFile(fuzz_support::Directory() / "VELMOL.GIF", file.data(), file.size());
  pc::MakeCurrent(&machine);
  pc::SetExitHandler(fuzz_support::Unwind);

  Outcome outcome;
  decoded = &outcome;
  static char streamBuffer[pictureBufferSize];
  if (testing_support::OpenPictureFile("VELMOL.GIF", streamBuffer, sizeof streamBuffer) != nullptr) {
    rowHandler = Keeprow;
    gifImage.imageLeft = 3;
    gifImage.imageTop = 5;
    gifImage.imageWidth = image.width;
    gifImage.imageHeight = image.height;
    gifImage.imageRight = static_cast<uint16_t>(3 + image.width - 1);
    gifImage.imageBottom = static_cast<uint16_t>(5 + image.height - 1);
    gifImage.interlaced = image.interlaced;
    try {
      testing_support::Decodeimage(image.width, image.height, image.interlaced);
    } catch (const fuzz_support::ProgramEnded&) {
      outcome.illegal = true;
      for (void* block : {static_cast<void*>(rowBuffer), static_cast<void*>(interleaveTable),
                          static_cast<void*>(codeTable)}) {
        pc::Farfree(block);
      }
      rowBuffer = nullptr;
      interleaveTable = nullptr;
    }
    if (pictureFile != nullptr) pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }
  rowHandler = Renderscanline;
  pc::SetExitHandler(nullptr);
  pc::MakeCurrent(nullptr);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Image image{data[0], data[1], static_cast<uint16_t>(data[2] & 0x7F), (data[2] & 0x80) != 0,
              size_t{1} + data[3] % 255, {}};
  // Byte 4, bit 0: the rest is a raw code stream, else choices of legal codes (code sizes
  // 2 to 11, whose masks leave no bit of the next code).
  if ((data[4] & 1) != 0 || image.codeSize < 2 || image.codeSize > 11) {
    image.stream.assign(data + 5, data + size);
  } else {
    image.stream = Legalstream(image.codeSize, data + 5, size - 5);
  }
  const Outcome expected = Reference(image);
  const Outcome got = Decoded(image);
  if (got != expected) {
    std::fprintf(stderr, "decoder and reference differ: %zu rows%s against %zu rows%s\n", got.rows.size(),
                 got.illegal ? " then illegal" : "", expected.rows.size(), expected.illegal ? " then illegal" : "");
    std::abort();
  }
  return 0;
}
