/*
 * Reads a TrueType file and turns its glyphs into a table of row bit masks, one set per code page
 * 437 character. Load does the work for both adapter fonts: it checks the cell size, parses the
 * file, then renders each glyph and places it against a common baseline. Any failure gives
 * nullopt, and the file's data is needed only while loading.
 */
#include "host/window/text_font.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "host/terminal/cp437.h"

namespace frontend {

std::optional<TextFont> TextFont::Vga() { return Load("/usr/share/fonts/pc/Px_IBM_VGA9.ttf", 9, 16); }

std::optional<TextFont> TextFont::Ega() { return Load("/usr/share/fonts/pc/Px_IBM_EGA8.ttf", 8, 14); }

std::optional<TextFont> TextFont::Load(const std::string& path, int width, int height) {
  // A row is a 16-bit mask, so a wider cell would lose columns, and a taller one would run past
  // the rows array.
  if (width < 1 || width > 16 || height < 1 || height > largestHeight) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // stb_truetype keeps a pointer into this buffer instead of a copy, so it must outlive all uses
  // of info.
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  stbtt_fontinfo info;
  if (data.empty() || stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
    return std::nullopt;
  }
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(height));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // Row of the baseline, counted from the top of the cell.
  const int baseline = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));

  TextFont font;
  font.width_ = width;
  font.height_ = height;
  int found = 0;
  // Code 0 is skipped and stays blank, since the rows start as zeros.
  for (int code = 1; code < 256; ++code) {
    const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(Cp437ToUnicode(static_cast<uint8_t>(code))));
    // Glyph index 0 means that the font lacks the character.
    if (glyph == 0) continue;
    ++found;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    const int glyphWidth = x1 - x0, glyphHeight = y1 - y0;
    // Already counted as found: a space has no dots but is present.
    if (glyphWidth <= 0 || glyphHeight <= 0) continue;  // a blank
    std::vector<unsigned char> coverage(static_cast<size_t>(glyphWidth * glyphHeight));
    stbtt_MakeGlyphBitmap(&info, coverage.data(), glyphWidth, glyphHeight, glyphWidth, scale, scale, glyph);
    for (int y = 0; y < glyphHeight; ++y) {
      for (int x = 0; x < glyphWidth; ++x) {
        // The glyph box is relative to the baseline with y growing downwards. With baseline 12 and
        // y0 of -9, the glyph's top line lands in row 3. Dots outside the cell are dropped.
        const int column = x0 + x, row = baseline + y0 + y;
        if (column < 0 || column >= width || row < 0 || row >= height) continue;
        // A dot is ink from about half coverage up, which reduces the grey levels to one bit.
        if (coverage[static_cast<size_t>(y * glyphWidth + x)] >= 128) {
          font.rows_[static_cast<size_t>(code)][static_cast<size_t>(row)] |= static_cast<uint16_t>(1u << column);
        }
      }
    }
  }
  // A font without the PC's characters would show nothing readable.
  if (found < 200) return std::nullopt;
  return font;
}

}  // namespace frontend
