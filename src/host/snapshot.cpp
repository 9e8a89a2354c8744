/*
 * Renders a scanned-out screen to bytes, UTF-8 text or PNG, and hands them to ReplaceFile under a
 * numbered name. SnapshotWriter picks the form from screen.text and counts a snapshot only after
 * its file was written, so a number whose write failed is tried again by the next call.
 */
#include "host/snapshot.h"

#include <algorithm>

#include "host/file_replacement.h"
#include "host/png_file.h"
#include "host/terminal/cp437.h"

namespace host {

std::string TextSnapshot(const pc::ScanOut& screen) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  std::string text;
  const size_t cells = static_cast<size_t>(screen.columns) * static_cast<size_t>(screen.rows);
  // Short data gives an empty string, not a partial dump, and the loops below index without
  // further checks.
  if (screen.characters.size() < cells || screen.attributes.size() < cells) return text;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column)
      frontend::AppendUtf8(text, frontend::Cp437ToUnicode(screen.characters[static_cast<size_t>(row * screen.columns + column)]));
    text += '\n';
  }
  text += '\n';
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      uint8_t attribute = screen.attributes[static_cast<size_t>(row * screen.columns + column)];
      // High nibble first: attribute 0x1F becomes "1F".
      text += hexDigits[attribute >> 4];
      text += hexDigits[attribute & 0x0F];
    }
    text += '\n';
  }
  return text;
}

bool WritePng(const std::string& path, const pc::ScanOut& screen, std::string& error) {
  // Clamping comes before the cast, since a negative size would turn into a huge unsigned one.
  const size_t pixels = static_cast<size_t>(std::max(screen.width, 0)) * static_cast<size_t>(std::max(screen.height, 0));
  const bool indexed = !screen.indices.empty();
  // An indexed picture needs exactly one index per pixel, each inside the palette; rgb data may be
  // longer than three bytes per pixel but not shorter.
  if (pixels == 0 || (indexed ? screen.indices.size() != pixels || screen.palette.size() > 256 ||
                                    *std::ranges::max_element(screen.indices) >= screen.palette.size()
                              : screen.rgb.size() < pixels * 3)) {
    error = "the screen has no picture to write";
    return false;
  }
  const std::optional<std::vector<uint8_t>> png = PngFile(screen);
  if (!png) {
    error = path + ": not enough memory to compress the picture";
    return false;
  }
  return ReplaceFile(path, *png, error);
}

std::string SnapshotWriter::PathOf(int number, bool text) const {
  char name[32];
  // Four digits are a minimum: 7 gives "/0007.png", 12345 gives "/12345.png".
  std::snprintf(name, sizeof name, "/%04d.%s", number, text ? "txt" : "png");
  return directory_ + name;
}

bool SnapshotWriter::Write(const pc::ScanOut& screen, std::string& error) {
  const std::string path = PathOf(count_ + 1, screen.text);
  if (screen.text) {
    const std::string text = TextSnapshot(screen);
    if (!ReplaceFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, error)) return false;
  } else if (!WritePng(path, screen, error)) {
    return false;
  }
  ++count_;
  return true;
}

}  // namespace host
