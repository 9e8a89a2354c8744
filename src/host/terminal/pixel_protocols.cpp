#include "host/terminal/pixel_protocols.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace frontend {

namespace {

// Three bytes become four digits of six bits each. Bytes missing at the end count as zero and
// their digits become '=': the single byte 0x4D gives TQ==.
std::string Base64(const uint8_t* data, size_t size) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    const uint32_t a = data[i], b = i + 1 < size ? data[i + 1] : 0, c = i + 2 < size ? data[i + 2] : 0;
    const uint32_t triple = (a << 16) | (b << 8) | c;
    out += digits[(triple >> 18) & 63];
    out += digits[(triple >> 12) & 63];
    out += i + 1 < size ? digits[(triple >> 6) & 63] : '=';
    out += i + 2 < size ? digits[triple & 63] : '=';
  }
  return out;
}

// compressBound leaves room for the worst case, and compress2 then sets size to the length really
// used. Level 1 favours speed over size. A failure gives an empty vector.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 1) != Z_OK) return {};
  out.resize(size);
  return out;
}

}  // namespace

std::string TmuxPassthrough(const std::string& sequence) {
  std::string out = "\x1bPtmux;";
  for (char c : sequence) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  return out + "\x1b\\";
}

std::string KittyImage(const pc::ScanOut& screen, int columns, int rows) {
  const std::vector<uint8_t> compressed = Compress(screen.rgb);
  const std::string payload = Base64(compressed.data(), compressed.size());
  constexpr size_t chunkSize = 4096;
  std::string out;
  // The test for start == 0 lets an empty payload through once, so that a complete sequence is
  // still written. 4096 is a multiple of four, so no chunk splits a Base64 group: 10000 digits go
  // out as 4096, 4096 and 1808, marked m=1, m=1 and m=0.
  for (size_t start = 0; start < payload.size() || start == 0; start += chunkSize) {
    const bool more = start + chunkSize < payload.size();
    out += "\x1b_G";
    if (start == 0) {
      // Only the first chunk describes the picture. q=2 keeps the terminal from answering, as an
      // answer would arrive among the keystrokes, and C=1 leaves the cursor where it is.
      out += "a=T,q=2,C=1,i=1,p=1,f=24,o=z,s=" + std::to_string(screen.width) + ",v=" + std::to_string(screen.height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, start, std::min(chunkSize, payload.size() - std::min(start, payload.size())));
    out += "\x1b\\";
    if (payload.empty()) break;
  }
  return out;
}

std::string KittyDelete() { return "\x1b_Ga=d,d=A,q=2\x1b\\"; }

namespace {

void AppendNumber(std::string& out, size_t number) {
  char digits[20];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, end);
}

// `count` columns of the same sixel, run-length coded where that is shorter.
void AppendRun(std::string& out, size_t count, char sixel) {
  // !3x is as long as xxx, so the coding pays from four columns on.
  if (count > 3) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

// Colour registers in order of first appearance: an open-addressing table from RGB to
// register, sized for the 256 colours a VGA screen has.
class Registers {
 public:
  // The colour's register; -1 once a 257th colour would be needed.
  int Of(uint32_t colour) {
    for (size_t slot = Hash(colour);; slot = (slot + 1) % size) {
      // Keys are stored plus one so that black, 0, differs from a free slot. The search ends
      // because at most 256 of the 1024 slots are filled.
      if (keys_[slot] == colour + 1) return values_[slot];
      if (keys_[slot] != 0) continue;
      if (colours_.size() == 256) return -1;
      keys_[slot] = colour + 1;
      values_[slot] = static_cast<int>(colours_.size());
      colours_.push_back(colour);
      return values_[slot];
    }
  }
  const std::vector<uint32_t>& Colours() const { return colours_; }

 private:
  static constexpr size_t size = 1024;
  // The product wraps at 32 bits and its top ten bits give a slot from 0 to 1023, so the shift
  // must change with size.
  static size_t Hash(uint32_t colour) { return (colour * 2654435761u) >> 22; }
  std::vector<uint32_t> keys_ = std::vector<uint32_t>(size);  // colour + 1; 0: free
  std::vector<int> values_ = std::vector<int>(size);
  std::vector<uint32_t> colours_;
};

// The register of each pixel of the picture scaled to width x height by nearest pixel,
// row after row. More than 256 colours (never on a VGA) are reduced to 3-3-2 bits.
std::vector<uint8_t> Registerindices(const pc::ScanOut& screen, size_t w, size_t h, Registers& registers) {
  std::vector<size_t> sourceColumn(w);
  for (size_t x = 0; x < w; ++x) sourceColumn[x] = x * static_cast<size_t>(screen.width) / w;
  std::vector<uint8_t> index(w * h);
  for (const uint32_t keep : {0xFFFFFFu, 0xE0E0C0u}) {
    registers = Registers();
    bool overflow = false;
    for (size_t y = 0; y < h && !overflow; ++y) {
      const uint8_t* row = &screen.rgb[y * static_cast<size_t>(screen.height) / h * static_cast<size_t>(screen.width) * 3];
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* p = row + sourceColumn[x] * 3;
        const int colour = registers.Of(((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) & keep);
        if (colour < 0) {
          overflow = true;
          break;
        }
        index[y * w + x] = static_cast<uint8_t>(colour);
      }
    }
    if (!overflow) break;
  }
  return index;
}

// The raster attributes and each register's colour, in percent.
void AppendHeader(std::string& out, size_t w, size_t h, const std::vector<uint32_t>& colours) {
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(out, w);
  out += ';';
  AppendNumber(out, h);
  for (size_t i = 0; i < colours.size(); ++i) {
    out += '#';
    AppendNumber(out, i);
    out += ";2";
    for (int shift : {16, 8, 0}) {
      out += ';';
      AppendNumber(out, (((colours[i] >> shift) & 0xFF) * 100 + 127) / 255);
    }
  }
}

// The sixels of one colour in a band: the columns it covers and its rows in each.
struct Mark {
  size_t x;
  uint8_t bits;
};

// One row of sixels for a colour, its equal neighbours as runs, ending at its last column.
void AppendColourRow(std::string& out, size_t colour, const std::vector<Mark>& colourMarks) {
  out += '#';
  AppendNumber(out, colour);
  size_t column = 0;
  for (size_t at = 0; at < colourMarks.size();) {
    AppendRun(out, colourMarks[at].x - column, '?');  // the columns without this colour
    size_t run = 1;
    while (at + run < colourMarks.size() && colourMarks[at + run].x == colourMarks[at].x + run &&
           colourMarks[at + run].bits == colourMarks[at].bits) {
      ++run;
    }
    AppendRun(out, run, static_cast<char>('?' + colourMarks[at].bits));
    column = colourMarks[at].x + run;
    at += run;
  }
  out += '$';
}

// Per band of six rows, one row of sixels for each colour in it, in order of first
// appearance.
void AppendBands(std::string& out, const std::vector<uint8_t>& index, size_t w, size_t h, size_t colourCount) {
  std::vector<int> slotOf(colourCount, -1);
  std::vector<size_t> slotColour;
  std::vector<std::vector<Mark>> marks;
  for (size_t top = 0; top < h; top += 6) {
    const size_t bandHeight = std::min<size_t>(6, h - top);
    const uint8_t* band = &index[top * w];
    slotColour.clear();
    for (size_t i = 0; i < bandHeight * w; ++i) {
      int& slot = slotOf[band[i]];
      if (slot >= 0) continue;
      slot = static_cast<int>(slotColour.size());
      slotColour.push_back(band[i]);
      if (marks.size() < slotColour.size()) marks.emplace_back();
      marks[static_cast<size_t>(slot)].clear();
    }
    // Column by column, so that each colour's marks come in the order of their columns.
    for (size_t x = 0; x < w; ++x) {
      for (size_t dy = 0; dy < bandHeight; ++dy) {
        std::vector<Mark>& colourMarks = marks[static_cast<size_t>(slotOf[band[dy * w + x]])];
        if (colourMarks.empty() || colourMarks.back().x != x) colourMarks.push_back(Mark{x, 0});
        colourMarks.back().bits |= static_cast<uint8_t>(1 << dy);
      }
    }
    for (size_t slot = 0; slot < slotColour.size(); ++slot) {
      AppendColourRow(out, slotColour[slot], marks[slot]);
      slotOf[slotColour[slot]] = -1;
    }
    out += '-';
  }
}

}  // namespace

std::string SixelImage(const pc::ScanOut& screen, int width, int height) {
  if (screen.width <= 0 || screen.height <= 0 || width <= 0 || height <= 0) return {};
  const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
  Registers registers;
  const std::vector<uint8_t> index = Registerindices(screen, w, h, registers);
  std::string out;
  AppendHeader(out, w, h, registers.Colours());
  AppendBands(out, index, w, h, registers.Colours().size());
  return out + "\x1b\\";
}

}  // namespace frontend
