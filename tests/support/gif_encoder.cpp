/*
 * Turns pictures described as colour indices into GIF bytes. EncodeGif writes the container
 * through GifBuilder and, for each frame, puts the rows in storage order, picks a code size and
 * hands the indices to LzwEncode. LzwEncode finds the longest strings already in its table, while
 * CodeStream separately follows the decoder's table to know how wide each code must be. The two
 * counters must stay apart, because the decoder adds an entry one code later than the encoder.
 */
#include "support/gif_encoder.h"

namespace giftest {

namespace {

constexpr int maximumCodes = 4096;

// Emits codes with the width the decoder will use for each: the encoder follows the
// decoder's own table growth, which lags one entry behind the encoder's.
class CodeStream {
 public:
  explicit CodeStream(int codeSize) : codeSize_(codeSize), clearCode_(1 << codeSize) { Clear(); }

  void Emit(int code) {
    writer_.Put(static_cast<uint16_t>(code), width_);
    if (code == clearCode_) {
      decoderNext_ = clearCode_ + 2;
      width_ = codeSize_ + 1;
      havePrevious_ = false;
      return;
    }
    // The first code after a clear adds no entry, since the decoder needs a previous code to
    // extend. With codeSize 2 the next entry is 6: the second code makes it 7, the third 8, so the
    // fourth code is written with 4 bits. At 4096 both the count and the 12-bit width stop
    // growing.
    if (havePrevious_ && decoderNext_ < maximumCodes) {
      ++decoderNext_;
      if (decoderNext_ == (1 << width_) && decoderNext_ < maximumCodes) ++width_;
    }
    havePrevious_ = true;
  }
  void Clear() { Emit(clearCode_); }
  std::vector<uint8_t> Bytes() const { return writer_.Bytes(); }

 private:
  CodeWriter writer_;
  int codeSize_;
  int clearCode_;
  int width_ = 0;
  int decoderNext_ = 0;
  bool havePrevious_ = false;
};

}  // namespace

// GIF has no code size below 2, so a two-colour table also uses 2.
int Codesize(int tableBits) { return tableBits < 2 ? 2 : tableBits; }

std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int codeSize, TableFull full) {
  const int clearCode = 1 << codeSize;
  const int endCode = clearCode + 1;
  const int alphabet = 1 << codeSize;
  // child[prefix * alphabet + byte]: the code of prefix + byte, 0 when absent.
  std::vector<uint16_t> child(static_cast<size_t>(maximumCodes) * static_cast<size_t>(alphabet), 0);
  CodeStream stream(codeSize);
  int nextCode = clearCode + 2;
  // The code of the string matched so far; -1 means that nothing is pending, and with empty input
  // no data code comes before the end code.
  int prefix = -1;
  for (uint8_t value : indices) {
    const int byte = value & (alphabet - 1);
    if (prefix < 0) {
      prefix = byte;
      continue;
    }
    // 0 can mean absent because string codes start at clearCode + 2. Indices 1 1 1 1 with codeSize
    // 2 trace as: emit 1 and add 6, match 6, emit 6 and add 7, then emit the pending 1 and the end
    // code 5.
    uint16_t& slot = child[static_cast<size_t>(prefix) * static_cast<size_t>(alphabet) + static_cast<size_t>(byte)];
    if (slot != 0) {
      prefix = slot;
      continue;
    }
    stream.Emit(prefix);
    if (nextCode < maximumCodes) {
      slot = static_cast<uint16_t>(nextCode++);
    } else if (full == TableFull::clear) {
      // The clear must follow the prefix just emitted, whose code belongs to the old table. The
      // child table and nextCode restart together with the decoder's.
      stream.Clear();
      std::fill(child.begin(), child.end(), 0);
      nextCode = clearCode + 2;
    }
    prefix = byte;
  }
  if (prefix >= 0) stream.Emit(prefix);
  stream.Emit(endCode);
  return stream.Bytes();
}

std::vector<uint16_t> Interlaceorder(uint16_t height) {
  std::vector<uint16_t> order;
  static constexpr int start[4] = {0, 4, 2, 1};
  static constexpr int step[4] = {8, 8, 4, 2};
  // Height 10 gives 0 8, then 4, then 2 6, then 1 3 5 7 9. A pass that starts at or below the
  // bottom edge adds nothing.
  for (int pass = 0; pass < 4; ++pass) {
    for (int row = start[pass]; row < height; row += step[pass]) order.push_back(static_cast<uint16_t>(row));
  }
  return order;
}

std::vector<uint8_t> EncodeGif(const Picture& picture) {
  GifBuilder gif;
  gif.Header(picture.version89a ? "GIF89a" : "GIF87a");
  int globalBits = 0;
  if (picture.globalTable.empty()) {
    gif.Screen(picture.width, picture.height, 0, picture.background, picture.aspect);
  } else {
    globalBits = GifBuilder::Bits(picture.globalTable.size());
    gif.ScreenWithTable(picture.width, picture.height, picture.globalTable, picture.background, picture.aspect);
  }
  for (const Frame& frame : picture.frames) {
    if (frame.disposal != 0 || frame.delay != 0 || frame.transparent) {
      gif.Control(frame.disposal, frame.delay, frame.transparent, frame.transparentIndex);
    }
    // A local table replaces the global size for this frame only.
    int bits = globalBits;
    uint8_t packed = frame.interlaced ? interlaceFlag : 0;
    if (!frame.localTable.empty()) {
      bits = GifBuilder::Bits(frame.localTable.size());
      packed = static_cast<uint8_t>(packed | Tableflag(bits));
    }
    gif.Image(frame.left, frame.top, frame.width, frame.height, packed);
    if (!frame.localTable.empty()) gif.Table(frame.localTable, bits);
    std::vector<uint8_t> stored;
    if (frame.interlaced) {
      stored.reserve(frame.indices.size());
      for (uint16_t row : Interlaceorder(frame.height)) {
        // Rows are cut out by offset, so indices must hold width * height values.
        const auto begin = frame.indices.begin() + static_cast<std::ptrdiff_t>(row) * frame.width;
        stored.insert(stored.end(), begin, begin + frame.width);
      }
    }
    // With neither table, bits is 0 and the indices are coded as full 8-bit values.
    const int codeSize = Codesize(bits == 0 ? 8 : bits);
    gif.Raster(codeSize, LzwEncode(frame.interlaced ? stored : frame.indices, codeSize));
  }
  gif.Trailer();
  return gif.Data();
}

}  // namespace giftest
