// The raster decoder on its own: code streams written code by code or by the project's
// encoder, rows taken from the decoder before any rendering.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "gif/display.h"
#include "gif/fatal_check.h"
#include "gif/gif_fixture.h"
#include "gif/lzw.h"
#include "gif/stream.h"
#include "pc/pc.h"
#include "support/gif_builder.h"
#include "support/gif_encoder.h"
#include "support/photo.h"
#include "support/picture_machine.h"

namespace giftest {
namespace {

struct Row {
  uint16_t pictureRow;
  std::vector<uint8_t> pixels;
};
std::vector<Row> rows;

void Capture(const uint8_t* buffer, uint16_t, uint16_t pictureRow, uint16_t width) {
  rows.push_back({pictureRow, std::vector<uint8_t>(buffer, buffer + width)});
}

struct ImageShape {
  uint16_t width = 0, height = 0;
  bool interlaced = false;
  uint16_t left = 0, top = 0;
};

class LzwTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    rows.clear();
    rowHandler = Capture;
  }

  // Decodes raster data (code size byte and sub-blocks) followed by a trailer; the byte
  // that follows the decoder's stop is left in nextByte_.
  void Decode(const std::vector<uint8_t>& raster, ImageShape shape, bool trailer = true) {
    std::vector<uint8_t> file = raster;
    if (trailer) file.push_back(0x3B);
    Openpicture(file);
    gifImage.imageLeft = shape.left;
    gifImage.imageTop = shape.top;
    gifImage.imageWidth = shape.width;
    gifImage.imageHeight = shape.height;
    gifImage.imageRight = static_cast<uint16_t>(shape.left + shape.width - 1);
    gifImage.imageBottom = static_cast<uint16_t>(shape.top + shape.height - 1);
    gifImage.interlaced = shape.interlaced;
    testing_support::Decodeimage(shape.width, shape.height, shape.interlaced);
    nextByte_ = Readbyte();
  }

  // All pixels handed on, row after row.
  static std::vector<uint8_t> Pixels() {
    std::vector<uint8_t> all;
    for (const Row& row : rows) all.insert(all.end(), row.pixels.begin(), row.pixels.end());
    return all;
  }

  static std::vector<uint8_t> Raster(int codeSize, const CodeWriter& codes, int chunk = 255) {
    return GifBuilder().Raster(codeSize, codes.Bytes(), chunk).Data();
  }

  int nextByte_ = 0;
};

// Code size 8: clear 256, end 257, the first free code 258.
constexpr uint16_t clear8 = 256, end8 = 257;

TEST_F(LzwTest, CodeWidthGrowsAfterTheLastEntryOfEachWidthAndStopsAtTwelve) {
  // Literal codes only: each after the first adds one entry. 255 literals at 9 bits add
  // entries 258..511; then 512 at 10 bits (to 1023), 1024 at 11 (to 2047), 2048 at 12
  // (to 4095), and 12 bits stay for the literals that follow the full table.
  CodeWriter codes;
  codes.Put(clear8, 9);
  const std::vector<std::pair<int, int>> runs = {{255, 9}, {512, 10}, {1024, 11}, {2048, 12}, {300, 12}};
  std::vector<uint8_t> expected;
  for (auto [count, width] : runs) {
    for (int i = 0; i < count; ++i) {
      const auto literal = static_cast<uint8_t>(expected.size() * 7);
      codes.Put(literal, width);
      expected.push_back(literal);
    }
  }
  codes.Put(end8, 12);
  Decode(Raster(8, codes), {static_cast<uint16_t>(expected.size()), 1});
  EXPECT_EQ(Pixels(), expected);
  EXPECT_EQ(lzwDecoder.codeWidth, 12);
  EXPECT_EQ(lzwDecoder.nextCode, 4096);
  EXPECT_EQ(nextByte_, 0);  // the zero-length terminator is left for the block loop
}

TEST_F(LzwTest, CodeSizeTwoWidensAfterEntrySeven) {
  // clear 4, end 5; entries 6 and 7 at 3 bits, then 4 bits.
  CodeWriter codes;
  codes.Put({4, 0, 1, 2}, 3).Put({3, 5}, 4);
  Decode(Raster(2, codes), {4, 1});
  EXPECT_EQ(Pixels(), (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(lzwDecoder.codeWidth, 4);
}

TEST_F(LzwTest, StringCodesAndSpecialCases) {
  struct Case {
    const char* what;
    std::vector<uint16_t> codes;  // all at 9 bits, code size 8
    std::vector<uint8_t> pixels;
  };
  const std::vector<Case> cases = {
      {"no initial clear decodes as if cleared", {65, 66, 258, end8}, {65, 66, 65, 66}},
      {"a code equal to nextCode after X gives X X", {clear8, 65, 258, end8}, {65, 65, 65}},
      {"a clear mid-stream restarts the table; its first code adds nothing",
       {65, 66, 258, clear8, 67, 258, end8}, {65, 66, 65, 66, 67, 67, 67}},
      {"clear code only", {clear8, end8}, {}},
      {"end code only", {end8}, {}},
      {"clear at the very end", {65, clear8, end8}, {65}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rows.clear();
    CodeWriter codes;
    for (uint16_t code : c.codes) codes.Put(code, 9);
    Decode(Raster(8, codes), {1, static_cast<uint16_t>(c.pixels.size() + 5)});
    EXPECT_EQ(Pixels(), c.pixels);
  }
}

TEST_F(LzwTest, RootsOfWideCodeSizesGiveTheirLowByte) {
  for (int codeSize : {9, 10, 11}) {
    SCOPED_TRACE(codeSize);
    rows.clear();
    const auto clearCode = static_cast<uint16_t>(1 << codeSize);
    CodeWriter codes;
    codes.Put({clearCode, 0x1FF, 0x100, 0x0AB, static_cast<uint16_t>(clearCode + 1)}, codeSize + 1);
    Decode(Raster(codeSize, codes), {3, 1});
    EXPECT_EQ(Pixels(), (std::vector<uint8_t>{0xFF, 0x00, 0xAB}));
  }
}

TEST_F(LzwTest, EncodedPicturesDecodeToTheirIndicesAtEveryCodeSize) {
  for (int bits = 1; bits <= 8; ++bits) {
    for (TableFull full : {TableFull::clear, TableFull::keepGoing}) {
      SCOPED_TRACE(::testing::Message() << "bits " << bits << (full == TableFull::clear ? " clear" : " full"));
      rows.clear();
      const std::vector<uint8_t> indices = Photolike(300, 200, bits, static_cast<uint32_t>(bits));
      const int codeSize = Codesize(bits);
      Decode(GifBuilder().Raster(codeSize, LzwEncode(indices, codeSize, full)).Data(), {300, 200});
      ASSERT_EQ(rows.size(), 200U);
      EXPECT_EQ(Pixels(), indices);
      for (uint16_t y = 0; y < 200; ++y) EXPECT_EQ(rows[y].pictureRow, y);
    }
  }
}

TEST_F(LzwTest, SubBlockSizesDoNotChangeThePixels) {
  const std::vector<uint8_t> indices = Photolike(64, 48, 8);
  const std::vector<uint8_t> data = LzwEncode(indices, 8);
  for (int chunk : {1, 2, 59, 254, 255}) {
    SCOPED_TRACE(chunk);
    rows.clear();
    Decode(GifBuilder().Raster(8, data, chunk).Data(), {64, 48});
    EXPECT_EQ(Pixels(), indices);
  }
}

TEST_F(LzwTest, TheLongestStringOfAFullTableIsWhole) {
  // A run of one colour codes as strings one byte longer each time, up to the full table;
  // with code size 2 the last new string is 4091 bytes long.
  const uint16_t width = 4001;
  const uint16_t height = 2100;
  const std::vector<uint8_t> zeros(size_t{width} * height, 0);
  Decode(GifBuilder().Raster(2, LzwEncode(zeros, 2, TableFull::keepGoing)).Data(), {width, height});
  ASSERT_EQ(rows.size(), height);
  EXPECT_EQ(Pixels(), zeros);
}

TEST_F(LzwTest, LongStringsAcrossRowEndsAndPassEndsKeepTheirBytes) {
  // Runs of one colour make strings longer than a row or a piece, which grow by a byte or
  // repeat (a full table); stripes of runs and a two-colour pattern make long strings
  // that do neither. Rows of 1 to 65 pixels put string ends on every side of a row end
  // and of a piece, interlaced images on pass ends too.
  const auto runs = [](size_t count) {
    std::vector<uint8_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint8_t>(i / 700 % 3 == 2 ? 1 : 3);
    return indices;
  };
  const auto stripes = [](size_t count) {
    std::vector<uint8_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint8_t>(i * i / 4099 % 4);
    return indices;
  };
  const auto pattern = [](size_t count) {
    std::vector<uint8_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = static_cast<uint8_t>((i / 3 + i / 1001) % 2);
    return indices;
  };
  for (uint16_t width : std::initializer_list<uint16_t>{1, 7, 8, 9, 63, 64, 65}) {
    for (bool interlaced : {false, true}) {
      for (TableFull full : {TableFull::clear, TableFull::keepGoing}) {
        const auto height = static_cast<uint16_t>(9000 / width);
        const size_t count = size_t{width} * height;
        for (const std::vector<uint8_t>& indices : {runs(count), stripes(count), pattern(count)}) {
          SCOPED_TRACE(::testing::Message() << "width " << width << (interlaced ? " interlaced" : "")
                                            << (full == TableFull::clear ? " clear" : " full"));
          rows.clear();
          Decode(GifBuilder().Raster(2, LzwEncode(indices, 2, full), 37).Data(), {width, height, interlaced});
          ASSERT_EQ(rows.size(), height);
          const std::vector<uint16_t> order = interlaced ? Interlaceorder(height) : std::vector<uint16_t>{};
          EXPECT_EQ(Pixels(), indices);  // in the order of the data
          for (size_t k = 0; k < rows.size(); ++k) ASSERT_EQ(rows[k].pictureRow, interlaced ? order[k] : k);
        }
      }
    }
  }
}

TEST_F(LzwTest, ALongStringFromFarBackIsSpeltFromTheTable) {
  // A run of 7s grows to 30 bytes; then some 200 KB of 9s follow, far more than the
  // decoder keeps of its output; then the 30-byte run comes once more.
  CodeWriter codes;
  std::vector<uint8_t> expected;
  int added = -1;  // the first code after a clear code adds no entry
  const auto put = [&](uint16_t code, uint32_t length, uint8_t byte) {
    const int nextCode = 258 + std::max(added, 0);
    codes.Put(code, nextCode < 512 ? 9 : nextCode < 1024 ? 10 : nextCode < 2048 ? 11 : 12);
    expected.insert(expected.end(), length, byte);
    ++added;
  };
  codes.Put(clear8, 9);
  put(7, 1, 7);
  for (uint16_t code = 258; code <= 286; ++code) put(code, code - 256, 7);  // code 286: 30 7s
  put(9, 1, 9);
  for (uint16_t code = 288; code <= 486; ++code) put(code, code - 286, 9);  // code 486: 200 9s
  for (int i = 0; i < 1000; ++i) put(486, 200, 9);
  put(286, 30, 7);
  while (expected.size() % 1000 != 0) put(9, 1, 9);
  codes.Put(end8, 12);
  Decode(Raster(8, codes), {1000, static_cast<uint16_t>(expected.size() / 1000)});
  EXPECT_EQ(Pixels(), expected);
}

TEST_F(LzwTest, CodesAcrossSubBlockEndsAtEveryCodeSize) {
  // Sub-blocks of 1 to 9 bytes end inside codes of every width and right where a width
  // grows; wide code sizes take the roots' low bytes.
  for (int codeSize = 2; codeSize <= 11; ++codeSize) {
    const int bits = std::min(codeSize, 8);
    const std::vector<uint8_t> indices = Photolike(50, 30, bits, static_cast<uint32_t>(codeSize), 40);
    const std::vector<uint8_t> data = LzwEncode(indices, std::min(codeSize, 8));
    for (int chunk = 1; chunk <= 9; ++chunk) {
      SCOPED_TRACE(::testing::Message() << "code size " << codeSize << ", sub-blocks of " << chunk);
      rows.clear();
      if (codeSize <= 8) {
        Decode(GifBuilder().Raster(codeSize, data, chunk).Data(), {50, 30});
      } else {
        // The same codes one bit wider each: the roots stay the indices.
        CodeWriter codes;
        codes.Put(static_cast<uint16_t>(1 << codeSize), codeSize + 1);
        for (uint8_t index : indices) {
          codes.Put(index, codeSize + 1);
          if (&index != &indices.back()) codes.Put(static_cast<uint16_t>(1 << codeSize), codeSize + 1);
        }
        codes.Put(static_cast<uint16_t>((1 << codeSize) + 1), codeSize + 1);
        Decode(GifBuilder().Raster(codeSize, codes.Bytes(), chunk).Data(), {50, 30});
      }
      EXPECT_EQ(Pixels(), indices);
    }
  }
}

TEST_F(LzwTest, RowsEndAfterImageWidthPixelsAndIncompleteRowsAreDropped) {
  // 10 wide, 25 pixels, then the end code: two rows; the five pixels of the third are lost.
  std::vector<uint8_t> indices(25);
  std::iota(indices.begin(), indices.end(), uint8_t{0});
  Decode(GifBuilder().Raster(8, LzwEncode(indices, 8)).Data(), {10, 5, false, 3, 7});
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].pictureRow, 7);
  EXPECT_EQ(rows[1].pictureRow, 8);
  EXPECT_EQ(rows[1].pixels, std::vector<uint8_t>(indices.begin() + 10, indices.begin() + 20));
}

TEST_F(LzwTest, PixelsBeyondTheImageAreDroppedAndTheDataIsConsumed) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    rows.clear();
    std::vector<uint8_t> indices(3 * 40);
    std::iota(indices.begin(), indices.end(), uint8_t{1});
    Decode(GifBuilder().Raster(8, LzwEncode(indices, 8), 7).Data(), {3, 4, interlaced, 0, 100});
    ASSERT_EQ(rows.size(), 4U);
    const std::vector<uint16_t> order = interlaced ? std::vector<uint16_t>{100, 102, 101, 103}
                                                   : std::vector<uint16_t>{100, 101, 102, 103};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i].pictureRow, order[i]);
    EXPECT_EQ(nextByte_, 0);  // stopped at the end code, right before the terminator
  }
}

TEST_F(LzwTest, ZeroSizedImagesHandOnNothingAndConsumeTheirData) {
  for (ImageShape shape : {ImageShape{0, 5}, ImageShape{5, 0}, ImageShape{0, 0}, ImageShape{0, 3, true}}) {
    rows.clear();
    const std::vector<uint8_t> indices(50, 9);
    std::vector<uint8_t> raster = GifBuilder().Raster(8, LzwEncode(indices, 8), 10).Data();
    raster.pop_back();  // the terminator, so that the trailer comes next
    Decode(raster, shape);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(nextByte_, 0x3B);
  }
}

TEST_F(LzwTest, TheEndOfTheFileStopsTheDecoder) {
  const std::vector<uint8_t> indices = Photolike(8, 4, 8);
  const std::vector<uint8_t> data = LzwEncode(indices, 8);
  {
    SCOPED_TRACE("where the code size byte should be");
    Decode({}, {8, 4}, false);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(nextByte_, -1);
  }
  {
    SCOPED_TRACE("where a length byte should be: finished rows stay");
    rows.clear();
    std::vector<uint8_t> raster = GifBuilder().Raster(8, data, 10).Data();
    raster.resize(1 + 11 + 11);  // two whole sub-blocks, no more length bytes
    Decode(raster, {8, 4}, false);
    EXPECT_FALSE(rows.empty());
    EXPECT_LT(rows.size(), 4U);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].pixels, std::vector<uint8_t>(indices.begin() + 8 * i, indices.begin() + 8 * (i + 1)));
    }
  }
  {
    SCOPED_TRACE("inside a sub-block: only the bytes there are decoded");
    rows.clear();
    // One row of 4 pixels, then a sub-block that claims 200 bytes of which 3 exist. Zeros
    // in place of the missing bytes would decode as more rows of colour 0.
    CodeWriter codes;
    codes.Put({clear8, 1, 2, 3, 4}, 9);
    std::vector<uint8_t> raster = {8, 200};
    const std::vector<uint8_t> bytes = codes.Bytes();
    raster.insert(raster.end(), bytes.begin(), bytes.end());
    Decode(raster, {4, 10}, false);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
  }
}

TEST_F(LzwTest, AKeyStopsDecodingBeforeTheNextSubBlock) {
  const std::vector<uint8_t> indices = Photolike(100, 100, 8);
  host_.PressAtPoll(3, spaceKey);  // the third sub-block's key test sees the key
  Decode(GifBuilder().Raster(8, LzwEncode(indices, 8), 255).Data(), {100, 100});
  EXPECT_TRUE(gifPicture.stopDisplay);
  EXPECT_EQ(codeTable, nullptr);
  EXPECT_TRUE(pc::Kbhit());  // the key is left for the display flow
  // Rows from exactly two sub-blocks (510 bytes of codes) are drawn.
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 20U);
  EXPECT_EQ(Pixels(), std::vector<uint8_t>(indices.begin(), indices.begin() + 100 * rows.size()));
}

TEST(InterleaveTable, GivesEveryRowOnceInPassOrder) {
  const auto table = [](uint16_t height) {
    std::vector<uint16_t> entries(height);
    Buildinterleavetable(entries.data(), height);
    return entries;
  };
  EXPECT_EQ(table(10), (std::vector<uint16_t>{0, 8, 4, 2, 6, 1, 3, 5, 7, 9}));
  EXPECT_EQ(table(4), (std::vector<uint16_t>{0, 2, 1, 3}));
  EXPECT_EQ(table(1), (std::vector<uint16_t>{0}));
  std::vector<uint16_t> heights(17);
  std::iota(heights.begin(), heights.end(), uint16_t{1});
  heights.insert(heights.end(), {255, 256, 65535});
  for (uint16_t height : heights) {
    std::vector<uint16_t> entries = table(height);
    std::sort(entries.begin(), entries.end());
    std::vector<uint16_t> all(height);
    std::iota(all.begin(), all.end(), uint16_t{0});
    EXPECT_EQ(entries, all) << height;
  }
}

class LzwFatalTest : public LzwTest {};

TEST_F(LzwFatalTest, MalformedStreamsEndTheProgram) {
  struct Case {
    const char* what;
    int codeSize;
    std::vector<uint16_t> codes;
    int width;
  };
  const std::vector<Case> cases = {
      {"a code above nextCode", 8, {clear8, 65, 66, 300}, 9},
      {"nextCode right after a clear", 8, {clear8, 258}, 9},
      {"nextCode at the start", 8, {258}, 9},
      {"code size 12", 12, {}, 0},
      {"code size 13", 13, {}, 0},
      {"code size 16", 16, {}, 0},
      {"code size 255", 255, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    rows.clear();
    rowHandler = Capture;
    CodeWriter codes;
    for (uint16_t code : c.codes) codes.Put(code, c.width);
    codes.Put(0xFFFF, 16);  // padding so that the faulty code is not the last bits
    ExpectFatal(machine_.get(), "illegal code in GIF raster data",
                [&] { Decode(Raster(c.codeSize, codes), {4, 4}); });
  }
}

// An image clears only the entries the image before it used: none of those entries,
// nor the roots of a wider code size, may pass for a string of the next image.
TEST_F(LzwFatalTest, NoEntryOfTheImageBeforeIsTakenForAString) {
  struct Case {
    const char* what;
    int codeSize;
    std::vector<std::pair<uint16_t, int>> codes;  // code, width
  };
  const std::vector<Case> cases = {
      {"an entry the image before added", 8, {{clear8, 9}, {65, 9}, {66, 9}, {300, 9}}},
      {"a root of the wider code size before", 2, {{4, 3}, {1, 3}, {7, 3}}},
      {"an entry beyond a widening", 2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot();
    rows.clear();
    rowHandler = Capture;
    const std::vector<uint8_t> indices = Photolike(300, 200, 8);
    Decode(GifBuilder().Raster(8, LzwEncode(indices, 8, TableFull::keepGoing)).Data(), {300, 200});
    ASSERT_EQ(Pixels(), indices);
    ASSERT_EQ(lzwDecoder.nextCode, 4096);
    CodeWriter codes;
    for (const auto& [code, width] : c.codes) codes.Put(code, width);
    codes.Put(0xFFFF, 16);
    ExpectFatal(machine_.get(), "illegal code in GIF raster data",
                [&] { Decode(Raster(c.codeSize, codes), {4, 4}); });
  }
}

TEST_F(LzwFatalTest, CodeSizesZeroAndOneRunWithoutFault) {
  // Their width rule is odd (masks 5 and 11); any outcome but a fault is acceptable:
  // garbage rows or the fatal illegal-code error.
  for (int codeSize : {0, 1}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      Boot();
      rows.clear();
      rowHandler = Capture;
      std::vector<uint8_t> noise = Photolike(40, 10, 8, seed, 100);
      try {
        Decode(GifBuilder().Raster(codeSize, noise).Data(), {7, 5});
      } catch (const testing_support::ProgramExit& exit) {
        EXPECT_EQ(exit.status & 0xFF, 255);
      }
      EXPECT_LE(rows.size(), 5U);
    }
  }
}

}  // namespace
}  // namespace giftest
