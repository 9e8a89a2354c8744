// text_reference SNAPSHOT.txt OUT.png: the text screen of a headless snapshot drawn with the
// window display's VGA font, cursor off: what the web page's canvas must show for it.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/snapshot.h"
#include "host/terminal/cp437.h"
#include "host/window/text_font.h"
#include "host/window/view.h"

namespace {

constexpr int columns = 80, rows = 25;

// The code page 437 code that shows as `character` (blanks all look alike).
uint8_t CodeOf(char32_t character) {
  for (int code = 0; code < 256; ++code)
    if (frontend::Cp437ToUnicode(static_cast<uint8_t>(code)) == character) return static_cast<uint8_t>(code);
  return '?';
}

// Appends the code page 437 codes of one snapshot row (UTF-8).
void AppendCodes(const std::string& line, std::vector<uint8_t>& codes) {
  for (size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < line.size(); ++k) character = (character << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
    i += static_cast<size_t>(length);
    codes.push_back(CodeOf(character));
  }
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount != 3) {
    std::fputs("usage: text_reference SNAPSHOT.txt OUT.png\n", stderr);
    return 2;
  }
  std::ifstream file(arguments[1]);
  std::string line;
  pc::ScanOut screen;
  screen.text = true;
  screen.columns = columns;
  screen.rows = rows;
  for (int row = 0; row < rows && std::getline(file, line); ++row) AppendCodes(line, screen.characters);
  std::getline(file, line);  // the empty line between the two halves
  for (int row = 0; row < rows && std::getline(file, line); ++row)
    for (size_t i = 0; i + 1 < line.size(); i += 2)
      screen.attributes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
  const std::optional<frontend::TextFont> font = frontend::TextFont::Vga();
  if (screen.characters.size() != columns * rows || screen.attributes.size() != columns * rows || !font) {
    std::fprintf(stderr, "text_reference: %s is no text snapshot, or the VGA font is missing\n", arguments[1]);
    return 1;
  }
  const frontend::Picture picture = frontend::RasterText(screen, *font, false, true);
  pc::ScanOut drawn;
  drawn.width = picture.width;
  drawn.height = picture.height;
  drawn.rgb = picture.rgb;
  std::string error;
  if (!host::WritePng(arguments[2], drawn, error)) {
    std::fprintf(stderr, "text_reference: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
