#include "host/terminal/pixel_protocols.h"

#include <zlib.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace frontend {

namespace {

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
  for (size_t start = 0; start < payload.size() || start == 0; start += chunkSize) {
    const bool more = start + chunkSize < payload.size();
    out += "\x1b_G";
    if (start == 0) {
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

std::string SixelImage(const pc::ScanOut& screen, int width, int height) {
  if (screen.width <= 0 || screen.height <= 0 || width <= 0 || height <= 0) return {};
  // Registers in order of first appearance; more than 256 colours (never on a VGA) are
  // reduced to 3-3-2 bits.
  std::unordered_map<uint32_t, int> registers;
  std::vector<uint32_t> colours;
  const auto rgbAt = [&](int x, int y) {
    const size_t sx = static_cast<size_t>(x) * static_cast<size_t>(screen.width) / static_cast<size_t>(width);
    const size_t sy = static_cast<size_t>(y) * static_cast<size_t>(screen.height) / static_cast<size_t>(height);
    const uint8_t* p = &screen.rgb[(sy * static_cast<size_t>(screen.width) + sx) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  };
  std::vector<int> index(static_cast<size_t>(width) * static_cast<size_t>(height));
  bool reduced = false;
  for (int pass = 0; pass < 2; ++pass) {
    registers.clear();
    colours.clear();
    bool overflow = false;
    for (int y = 0; y < height && !overflow; ++y) {
      for (int x = 0; x < width; ++x) {
        uint32_t colour = rgbAt(x, y);
        if (reduced) colour &= 0xE0E0C0;
        auto [it, added] = registers.try_emplace(colour, static_cast<int>(colours.size()));
        if (added) colours.push_back(colour);
        if (colours.size() > 256) {
          overflow = true;
          break;
        }
        index[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = it->second;
      }
    }
    if (!overflow) break;
    reduced = true;
  }

  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
  for (size_t i = 0; i < colours.size(); ++i) {
    const auto percent = [&](int shift) { return std::to_string((((colours[i] >> shift) & 0xFF) * 100 + 127) / 255); };
    out += '#' + std::to_string(i) + ";2;" + percent(16) + ';' + percent(8) + ';' + percent(0);
  }
  // Per band, one row of sixel bits for each colour that occurs in it.
  std::vector<int> slotOf(colours.size(), -1);
  std::vector<size_t> slotColour;
  std::vector<std::vector<uint8_t>> slotBits;
  for (int top = 0; top < height; top += 6) {
    const int bandHeight = std::min(6, height - top);
    slotColour.clear();
    for (int dy = 0; dy < bandHeight; ++dy) {
      const int* row = &index[static_cast<size_t>(top + dy) * static_cast<size_t>(width)];
      for (int x = 0; x < width; ++x) {
        int& slot = slotOf[static_cast<size_t>(row[x])];
        if (slot < 0) {
          slot = static_cast<int>(slotColour.size());
          slotColour.push_back(static_cast<size_t>(row[x]));
          if (slotBits.size() < slotColour.size()) slotBits.emplace_back(static_cast<size_t>(width));
          std::fill(slotBits[static_cast<size_t>(slot)].begin(), slotBits[static_cast<size_t>(slot)].end(), 0);
        }
        slotBits[static_cast<size_t>(slot)][static_cast<size_t>(x)] |= static_cast<uint8_t>(1 << dy);
      }
    }
    for (size_t slot = 0; slot < slotColour.size(); ++slot) {
      const std::vector<uint8_t>& bits = slotBits[slot];
      out += '#' + std::to_string(slotColour[slot]);
      for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width && bits[static_cast<size_t>(x + run)] == bits[static_cast<size_t>(x)]) ++run;
        const char c = static_cast<char>('?' + bits[static_cast<size_t>(x)]);
        if (run > 3) {
          out += '!' + std::to_string(run) + c;
        } else {
          out.append(static_cast<size_t>(run), c);
        }
        x += run;
      }
      out += '$';
      slotOf[slotColour[slot]] = -1;
    }
    out += '-';
  }
  return out + "\x1b\\";
}

}  // namespace frontend
