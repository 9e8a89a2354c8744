#include "pc/vga/scanout.h"

#include <array>
#include <span>

namespace pc {

using namespace vga;

namespace {

using Rgb = std::array<uint8_t, 3>;

uint8_t Widen(uint8_t sixBit) { return static_cast<uint8_t>(sixBit * 255 / 63); }

// The CRTC's frame, decoded once per scan-out.
struct Frame {
  int characterClocks = 0;  // displayed per line
  int lines = 0;            // displayed scan lines
  int linesPerRow = 1;      // scan lines per character row (text) or per pixel row (graphics)
  int lineCompare = 0;
  int dotsPerCharacter = 8;
  uint32_t startAddress = 0;
  uint32_t rowPitch = 0;    // counter units per row
  int counterDivisor = 1;   // character clocks per counter step
  bool doubleword = false, byteMode = false, wrapAtBit15 = false;
  uint8_t modeControl17 = 0;
};

Frame DecodeFrame(const VideoAdapter& video) {
  const auto& cr = video.Crtc();
  const bool ega = video.IsEga();
  const unsigned overflow = cr[crOverflow], maximumScanLine = cr[crMaximumScanLine];
  Frame f;
  f.characterClocks = cr[crHorizontalDisplayEnd] + 1;
  f.lines = static_cast<int>((cr[crVerticalDisplayEnd] | (overflow & 0x02u) << 7 |
                              (ega ? 0u : (overflow & 0x40u) << 3)) + 1);
  f.linesPerRow = static_cast<int>(((maximumScanLine & 0x1Fu) + 1) * ((!ega && (maximumScanLine & 0x80u)) ? 2 : 1));
  f.lineCompare = static_cast<int>(cr[crLineCompare] | (overflow & 0x10u) << 4 |
                                   (ega ? 0u : (maximumScanLine & 0x40u) << 3));
  f.dotsPerCharacter = (video.Sequencer()[srClockingMode] & clocking8Dots) ? 8 : 9;
  f.startAddress = static_cast<uint32_t>(cr[crStartAddressHigh] << 8 | cr[crStartAddressLow]);
  f.rowPitch = 2u * cr[crOffset];
  const uint8_t underline = cr[crUnderlineLocation];
  f.modeControl17 = cr[crModeControl];
  f.counterDivisor = (!ega && (underline & underlineCountBy4)) ? 4 : (f.modeControl17 & modeControlCountBy2) ? 2 : 1;
  f.doubleword = !ega && (underline & underlineDoubleword);
  f.byteMode = (f.modeControl17 & modeControlByteMode) != 0;
  f.wrapAtBit15 = (f.modeControl17 & modeControlAddressWrap) != 0;
  return f;
}

// Plane offset of a counter value.
uint32_t PlaneOffset(const Frame& f, uint32_t counter) {
  if (f.doubleword) return counter << 2;
  if (f.byteMode) return counter;
  const uint32_t rotated = f.wrapAtBit15 ? (counter >> 15) & 1u : (counter >> 13) & 1u;
  return ((counter << 1) | rotated) & 0xFFFFu;
}

// CGA and Hercules compatible graphics: row scan bits replace address bits 13 and 14
// unless CR17 bits 0 and 1 are set.
uint32_t InterleavedOffset(const Frame& f, uint32_t address, int rowScan) {
  if ((f.modeControl17 & 0x01) == 0) address = (address & ~(1u << 13)) | (static_cast<uint32_t>(rowScan & 1) << 13);
  if ((f.modeControl17 & 0x02) == 0) address = (address & ~(1u << 14)) | (static_cast<uint32_t>((rowScan >> 1) & 1) << 14);
  return address;
}

// The colours of the frame, looked up once: the DAC (through the PEL mask) for 8-bit
// pixels and the attribute palette for 4-bit ones.
class Colors {
 public:
  explicit Colors(const VideoAdapter& video) : video_(video) {
    for (unsigned i = 0; i < 256; ++i) dac_[i] = DacColor(static_cast<uint8_t>(i));
    const auto& ar = video.Attribute();
    for (unsigned pixel = 0; pixel < 16; ++pixel) {
      pixel4_[pixel] = Attribute(ar[static_cast<uint8_t>(pixel & ar[arColorPlaneEnable] & 0x0F)]);
    }
  }

  // The tables themselves, indexed by the 8-bit or the 4-bit pixel.
  std::span<const Rgb> Dac() const { return dac_; }
  std::span<const Rgb> Pixel4() const { return pixel4_; }

 private:
  Rgb DacColor(uint8_t index) const {
    const auto& entry = video_.Palette().Entry(static_cast<uint8_t>(index & video_.Palette().PixelMask()));
    return {Widen(entry[0]), Widen(entry[1]), Widen(entry[2])};
  }
  // The colour of a value leaving the attribute palette (AR00-AR0F).
  Rgb Attribute(uint8_t paletteValue) const {
    if (video_.IsEga()) return EgaMonitor(paletteValue);
    const auto& ar = video_.Attribute();
    const uint8_t select = ar[arColorSelect];
    const uint8_t index = (ar[arModeControl] & arModeP54Select)
                              ? static_cast<uint8_t>((paletteValue & 0x0F) | (select & 0x0F) << 4)
                              : static_cast<uint8_t>((paletteValue & 0x3F) | (select & 0x0C) << 4);
    return DacColor(index);
  }
  // The EGA's monitor takes the 6 attribute bits as rgbRGB in 350-line modes and as
  // IRGB (colour 6 shown brown) in 200-line modes.
  Rgb EgaMonitor(uint8_t value) const {
    const auto bit = [value](unsigned n) { return static_cast<unsigned>((value >> n) & 1u); };
    if (video_.Misc() & miscVsyncNegative) {
      return {static_cast<uint8_t>(0xAA * bit(2) + 0x55 * bit(5)), static_cast<uint8_t>(0xAA * bit(1) + 0x55 * bit(4)),
              static_cast<uint8_t>(0xAA * bit(0) + 0x55 * bit(3))};
    }
    const unsigned intensity = 0x55 * bit(4);
    const unsigned green = (value & 0x17) == 0x06 ? 0x55 : 0xAA * bit(1) + intensity;
    return {static_cast<uint8_t>(0xAA * bit(2) + intensity), static_cast<uint8_t>(green),
            static_cast<uint8_t>(0xAA * bit(0) + intensity)};
  }

  const VideoAdapter& video_;
  std::array<Rgb, 256> dac_{};
  std::array<Rgb, 16> pixel4_{};
};

// Where the renderers put the pixels of a picture drawn from one table of colours: as the
// colours in rgb, or as indices into that table, which becomes the palette; or nowhere
// when the picture is omitted. A blank picture is black throughout.
class Canvas {
 public:
  Canvas(ScanOut& out, ScanOutPicture picture, bool blank) : out_(out), picture_(picture), blank_(blank) {}

  // Sizes the picture; true when its pixels are to be put (neither omitted nor blank).
  bool Begin(int width, int height, std::span<const Rgb> colours) {
    out_.width = width;
    out_.height = height;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    colours_ = colours;
    if (picture_ == ScanOutPicture::omitted) return false;
    if (picture_ == ScanOutPicture::indexed) {
      out_.indices.assign(pixels, 0);
      out_.palette.assign(colours.begin(), blank_ ? colours.begin() + 1 : colours.end());
      if (blank_) out_.palette[0] = {};
    } else {
      out_.rgb.assign(pixels * 3, 0);
    }
    return !blank_;
  }

  // Row y of an indexed picture, to be filled with indices; null for a drawn one.
  uint8_t* IndexRow(int y) {
    return picture_ == ScanOutPicture::indexed ? out_.indices.data() + static_cast<std::size_t>(y) * out_.width : nullptr;
  }

  void Put(int x, int y, unsigned index) {
    const std::size_t at = static_cast<std::size_t>(y) * out_.width + x;
    if (picture_ == ScanOutPicture::indexed) {
      out_.indices[at] = static_cast<uint8_t>(index);
      return;
    }
    const Rgb& colour = colours_[index];
    out_.rgb[at * 3] = colour[0];
    out_.rgb[at * 3 + 1] = colour[1];
    out_.rgb[at * 3 + 2] = colour[2];
  }

 private:
  ScanOut& out_;
  const ScanOutPicture picture_;
  const bool blank_;
  std::span<const Rgb> colours_;
};

// The counter value at the start of each scan line, honouring line compare.
struct LineWalker {
  const Frame& f;
  uint32_t rowStart;
  int rowScan = 0;
  explicit LineWalker(const Frame& frame) : f(frame), rowStart(frame.startAddress) {}
  void Next(int line) {  // called after line has been shown
    if (line == f.lineCompare) {
      rowStart = 0;
      rowScan = 0;
      return;
    }
    if (++rowScan == f.linesPerRow) {
      rowScan = 0;
      rowStart += f.rowPitch;
    }
  }
};

void RenderGraphics(const VideoAdapter& video, const Frame& f, const Colors& colors, Canvas& canvas) {
  const bool eightBit = !video.IsEga() && (video.Attribute()[arModeControl] & arMode8Bit);
  const int pixelsPerClock = eightBit ? 4 : 8;
  if (!canvas.Begin(f.characterClocks * pixelsPerClock, (f.lines + f.linesPerRow - 1) / f.linesPerRow,
                    eightBit ? colors.Dac() : colors.Pixel4()))
    return;
  LineWalker walker(f);
  for (int line = 0; line < f.lines; walker.Next(line), ++line) {
    if (line % f.linesPerRow != 0) continue;
    const int y = line / f.linesPerRow;
    for (int clock = 0; clock < f.characterClocks; ++clock) {
      const uint32_t counter = walker.rowStart + static_cast<uint32_t>(clock / f.counterDivisor);
      const uint32_t offset = InterleavedOffset(f, PlaneOffset(f, counter), walker.rowScan);
      const std::array<uint8_t, 4> planes{video.PlaneByte(0, offset), video.PlaneByte(1, offset),
                                          video.PlaneByte(2, offset), video.PlaneByte(3, offset)};
      if (eightBit) {
        for (int p = 0; p < 4; ++p) canvas.Put(clock * 4 + p, y, planes[static_cast<std::size_t>(p)]);
        continue;
      }
      for (int bit = 0; bit < 8; ++bit) {
        const unsigned shift = static_cast<unsigned>(7 - bit);
        unsigned pixel = 0;
        for (unsigned p = 0; p < 4; ++p) pixel |= ((planes[p] >> shift) & 1u) << p;
        canvas.Put(clock * 8 + bit, y, pixel);
      }
    }
  }
}

void RenderPacked(const VideoAdapter& video, const PackedDisplay& display, const Colors& colors, Canvas& canvas) {
  if (!canvas.Begin(display.width, display.height, colors.Dac())) return;
  for (int y = 0; y < display.height; ++y) {
    const uint32_t rowStart = display.startByte + static_cast<uint32_t>(y) * display.pitchBytes;
    // Packed pixels are their own indices.
    if (uint8_t* row = canvas.IndexRow(y)) {
      video.ReadLinearBytes(rowStart, row, static_cast<uint32_t>(display.width));
      continue;
    }
    for (int x = 0; x < display.width; ++x) canvas.Put(x, y, video.LinearByte(rowStart + static_cast<uint32_t>(x)));
  }
}

void RenderText(const VideoAdapter& video, const Frame& f, const Colors& colors, Canvas& canvas, ScanOut& out) {
  const auto& ar = video.Attribute();
  const auto& cr = video.Crtc();
  const int charHeight = f.linesPerRow;
  out.text = true;
  out.columns = f.characterClocks;
  out.rows = f.lines / charHeight;
  const std::size_t cells = static_cast<std::size_t>(out.columns) * out.rows;
  out.characters.assign(cells, 0);
  out.attributes.assign(cells, 0);
  const bool drawn = canvas.Begin(out.columns * f.dotsPerCharacter, out.rows * charHeight, colors.Pixel4());

  const bool blink = (ar[arModeControl] & arModeBlink) != 0;
  const bool lineGraphics = (ar[arModeControl] & arModeLineGraphics) != 0;
  const uint32_t cursorLocation = static_cast<uint32_t>(cr[crCursorLocationHigh] << 8 | cr[crCursorLocationLow]);
  const int cursorFirst = cr[crCursorStart] & 0x1F, cursorLast = cr[crCursorEnd] & 0x1F;
  const bool cursorOn = (cr[crCursorStart] & cursorOff) == 0 && cursorFirst <= cursorLast;

  for (int row = 0; row < out.rows; ++row) {
    const uint32_t rowStart = f.startAddress + static_cast<uint32_t>(row) * f.rowPitch;
    for (int column = 0; column < out.columns; ++column) {
      const uint32_t counter = rowStart + static_cast<uint32_t>(column / f.counterDivisor);
      const uint32_t offset = PlaneOffset(f, counter);
      const uint8_t character = video.PlaneByte(0, offset), attribute = video.PlaneByte(1, offset);
      const std::size_t cell = static_cast<std::size_t>(row) * out.columns + column;
      out.characters[cell] = character;
      out.attributes[cell] = attribute;
      const bool cursorHere = cursorOn && counter == cursorLocation;
      if (cursorHere) {
        out.cursorVisible = true;
        out.cursorColumn = column;
        out.cursorRow = row;
      }
      if (!drawn) continue;
      const unsigned foreground = attribute & 0x0Fu, background = blink ? (attribute >> 4) & 0x07u : attribute >> 4u;
      for (int line = 0; line < charHeight; ++line) {
        unsigned glyph = video.PlaneByte(2, character * 32u + static_cast<uint32_t>(line));
        if (cursorHere && line >= cursorFirst && line <= cursorLast) glyph = 0xFF;
        const bool ninth = f.dotsPerCharacter == 9 && lineGraphics && character >= 0xC0 && character <= 0xDF && (glyph & 1u);
        for (int dot = 0; dot < f.dotsPerCharacter; ++dot) {
          const bool inked = dot < 8 ? ((glyph >> (7 - dot)) & 1u) != 0 : (ninth || (cursorHere && glyph == 0xFF));
          canvas.Put(column * f.dotsPerCharacter + dot, row * charHeight + line, inked ? foreground : background);
        }
      }
    }
  }
}

}  // namespace

ScanOut RenderScanout(const VideoAdapter& video, ScanOutPicture picture) {
  ScanOut out;
  const Colors colors(video);
  // No picture while the palette is open to the CPU or the sequencer blanks the screen.
  const bool blank = (video.AttributeIndexByte() & paletteAddressSource) == 0 ||
                     (video.Sequencer()[srClockingMode] & clockingScreenOff) != 0;
  Canvas canvas(out, picture, blank);
  if (const Chipset* chip = video.Chip()) {
    if (const auto packed = chip->PackedDisplayMode()) {
      RenderPacked(video, *packed, colors, canvas);
      return out;
    }
  }
  const Frame frame = DecodeFrame(video);
  if (video.Attribute()[arModeControl] & arModeGraphics) {
    RenderGraphics(video, frame, colors, canvas);
  } else {
    RenderText(video, frame, colors, canvas, out);
  }
  return out;
}

}  // namespace pc
