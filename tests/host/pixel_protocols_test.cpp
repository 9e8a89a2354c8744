/*
 * Checks the escape sequences that carry a picture to a terminal by taking them apart again and
 * comparing pixels. Pattern and Noise build screens that are the same on each run. The kitty test
 * joins the base64 of the chunks, decodes it with Unbase64 and inflates it with zlib. Two of the
 * sixel tests paint the encoder's output into a pixel array through DecodeSixel, while the other
 * compares a piece of the text itself. The tmux test compares one short sequence byte for byte.
 */
#include "host/terminal/pixel_protocols.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

namespace frontend {
namespace {

// 48 colours, changing along both axes.
pc::ScanOut Pattern(int width, int height) {
  pc::ScanOut screen;
  screen.width = width;
  screen.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Red and green each take 4 values and blue 3. As 4 and 3 share no factor, all 4 * 4 * 3 =
      // 48 combinations occur once a screen is at least 12 pixels each way.
      screen.rgb.push_back(static_cast<uint8_t>(x % 4 * 85));
      screen.rgb.push_back(static_cast<uint8_t>(y % 4 * 85));
      screen.rgb.push_back(static_cast<uint8_t>((x + y) % 3 * 127));
    }
  }
  return screen;
}

// Pixels that hardly compress.
pc::ScanOut Noise(int width, int height) {
  pc::ScanOut screen;
  screen.width = width;
  screen.height = height;
  uint32_t state = 12345;
  for (int i = 0; i < width * height * 3; ++i) {
    // Unsigned arithmetic wraps at 32 bits, as this generator needs. The byte comes from bits 16
    // to 23 because the lowest bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    screen.rgb.push_back(static_cast<uint8_t>(state >> 16));
  }
  return screen;
}

std::vector<uint8_t> Unbase64(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t accumulator = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    // Old bits shifted out at the top do no harm, as their bytes are already written. Four digits
    // give 24 bits: a byte is ready after the second, third and fourth digit, with 4, 2 and 0 bits
    // left over.
    accumulator = accumulator << 6 | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(accumulator >> bits));
    }
  }
  return out;
}

TEST(KittyImage, ChunksCarryTheCompressedPixelsAndThePlacement) {
  const pc::ScanOut screen = Noise(64, 50);
  const std::string image = KittyImage(screen, 40, 20);
  std::string payload, firstKeys;
  int chunks = 0;
  bool lastSaysMore = true;
  for (size_t at = image.find("\x1b_G"); at != std::string::npos; at = image.find("\x1b_G", at + 1)) {
    const size_t semicolon = image.find(';', at);
    const size_t end = image.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string keys = image.substr(at + 3, semicolon - at - 3);
    if (chunks++ == 0) firstKeys = keys;
    lastSaysMore = keys.find("m=1") != std::string::npos;
    // The chunks are pieces of one base64 text, so they are joined before decoding.
    payload += image.substr(semicolon + 1, end - semicolon - 1);
  }
  EXPECT_GT(chunks, 1);
  EXPECT_FALSE(lastSaysMore);
  for (const char* key : {"a=T", "f=24", "o=z", "s=64", "v=50", "c=40", "r=20", "i=1", "q=2", "C=1"}) {
    EXPECT_NE(firstKeys.find(key), std::string::npos) << key;
  }
  const std::vector<uint8_t> compressed = Unbase64(payload);
  std::vector<uint8_t> pixels(screen.rgb.size());
  // Goes in as the room in the buffer and comes back as the bytes written. With room for exactly
  // the screen's pixels, a longer stream fails in uncompress and a shorter one fails the size
  // check.
  uLongf size = static_cast<uLongf>(pixels.size());
  ASSERT_EQ(uncompress(pixels.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
  EXPECT_EQ(size, screen.rgb.size());
  EXPECT_EQ(pixels, screen.rgb);
}

TEST(TmuxPassthrough, DoublesEveryEscape) {
  // Only the escapes of the wrapped sequence are doubled; the wrapper's own opening and closing
  // escapes stay single.
  EXPECT_EQ(TmuxPassthrough("\x1b_Ga=d\x1b\\"), "\x1bPtmux;\x1b\x1b_Ga=d\x1b\x1b\\\x1b\\");
}

// Decodes the sixel images this encoder writes: registers in percent, bands of six rows,
// runs, "$" back to the band's start, "-" to the next band.
std::vector<uint32_t> DecodeSixel(const std::string& sixel, int width, int height) {
  // Marks a pixel nobody painted. Register colours use only the low 24 bits, so none can equal it.
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFFFFFFFF);
  std::map<int, uint32_t> registers;
  size_t at = sixel.find('q') + 1;
  const auto number = [&]() {
    int value = 0;
    while (at < sixel.size() && std::isdigit(static_cast<unsigned char>(sixel[at]))) value = value * 10 + (sixel[at++] - '0');
    return value;
  };
  int x = 0, band = 0, colour = 0;
  while (at < sixel.size() && sixel[at] != '\x1b') {
    const char c = sixel[at];
    if (c == '"') {
      ++at;
      for (int i = 0; i < 4; ++i, ++at) number();
      --at;
    } else if (c == '#') {
      ++at;
      colour = number();
      // "#5" only selects register 5, while "#5;2;100;0;0" also defines it, here as red. The
      // number after the first semicolon is read but not checked.
      if (at < sixel.size() && sixel[at] == ';') {
        ++at;
        number();
        int rgb[3];
        for (int& component : rgb) {
          ++at;
          component = number() * 255 / 100;
        }
        registers[colour] = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
      }
      // number() has already stopped at the next command, which the step at the end of the loop
      // would skip.
      continue;
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      if (c == '!') {
        ++at;
        repeat = number();
      }
      // The low six bits are the rows of the band, top row first: "?" is 0 and paints nothing but
      // still moves x, "~" is 63 and paints all six.
      const int bits = sixel[at] - '?';
      for (int r = 0; r < repeat; ++r, ++x) {
        for (int dy = 0; dy < 6; ++dy) {
          const int y = band * 6 + dy;
          // A clear bit leaves the pixel alone, so several colours can be laid over one band. The
          // last band may reach below the picture: 50 rows take nine bands, or 54 rows, and the
          // last four are ignored.
          if ((bits >> dy & 1) && y < height && x < width) pixels[static_cast<size_t>(y * width + x)] = registers[colour];
        }
      }
    }
    ++at;
  }
  return pixels;
}

TEST(SixelImage, EveryPixelGetsItsColourScaledByNearestPixel) {
  const pc::ScanOut screen = Pattern(40, 25);
  const int width = 80, height = 50;  // twice the size
  const std::string sixel = SixelImage(screen, width, height);
  ASSERT_TRUE(sixel.starts_with("\x1bP"));
  ASSERT_TRUE(sixel.ends_with("\x1b\\"));
  EXPECT_NE(sixel.find("\"1;1;80;50"), std::string::npos);  // square pixels, the size
  const std::vector<uint32_t> pixels = DecodeSixel(sixel, width, height);
  int mismatches = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Each source pixel covers a 2 x 2 block, so the shown pixel (5, 3) comes from the source
      // pixel (2, 1).
      const uint8_t* source = &screen.rgb[static_cast<size_t>(((y / 2) * screen.width + x / 2) * 3)];
      const uint32_t shown = pixels[static_cast<size_t>(y * width + x)];
      // Sixel colours are percentages: each component within 3 of the original.
      for (int channel = 0; channel < 3; ++channel) {
        const int value = static_cast<int>(shown >> (16 - 8 * channel) & 0xFF);
        if (std::abs(value - source[channel]) > 3) ++mismatches;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(SixelImage, EachColourRowEndsAtTheColoursLastColumn) {
  // Red in the left third, blue in the rest: red's row needs no empty columns after it.
  pc::ScanOut screen;
  screen.width = 12;
  screen.height = 6;
  for (int i = 0; i < 12 * 6; ++i) screen.rgb.insert(screen.rgb.end(), {i % 12 < 4 ? uint8_t{255} : uint8_t{0}, 0, i % 12 < 4 ? uint8_t{0} : uint8_t{255}});
  // Red fills four columns and stops, without a closing "!8?". Blue first skips those four, then
  // fills eight. The match also fixes the register order, red 0 and blue 1.
  EXPECT_NE(SixelImage(screen, 12, 6).find("#0!4~$#1!4?!8~$-"), std::string::npos);
}

TEST(SixelImage, MoreThan256ColoursAreReducedNotDropped) {
  pc::ScanOut screen;
  screen.width = 64;
  screen.height = 64;
  // All 4096 pixels differ in colour: i / 16 and i * 4 modulo 256 together determine i.
  for (int i = 0; i < 64 * 64; ++i) {
    screen.rgb.push_back(static_cast<uint8_t>(i * 4));
    screen.rgb.push_back(static_cast<uint8_t>(i / 16));
    screen.rgb.push_back(static_cast<uint8_t>(i % 7 * 36));
  }
  const std::string sixel = SixelImage(screen, 64, 64);
  const std::vector<uint32_t> pixels = DecodeSixel(sixel, 64, 64);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), 0);  // no pixel left out
  EXPECT_EQ(sixel.find("#256;"), std::string::npos);
}

}  // namespace
}  // namespace frontend
