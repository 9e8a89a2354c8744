#include "host/command_outcome.h"

#include "shell/screen.h"

namespace host {
namespace {

// The text of the message row in the message colours, blanks trimmed; empty when the row
// shows no message (a blank row, or other text such as the picture's information).
std::string MessageOn(const pc::ScanOut& screen) {
  const int row = messageArea.row - 1;
  if (row >= screen.rows) return {};
  const auto attribute = static_cast<uint8_t>(messageColors.background << 4 | messageColors.foreground);
  std::string text;
  for (int column = messageArea.column - 1; column < screen.columns; ++column) {
    const size_t cell = static_cast<size_t>(row * screen.columns + column);
    if (screen.attributes[cell] != attribute) break;
    text += static_cast<char>(screen.characters[cell]);
  }
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool RowBlank(const pc::ScanOut& screen, int row) {
  for (int column = 0; column < screen.columns; ++column)
    if (const uint8_t c = screen.characters[static_cast<size_t>(row * screen.columns + column)]; c != ' ' && c != 0)
      return false;
  return true;
}

}  // namespace

void CommandOutcome::AtKeyWait(const pc::ScanOut& screen) {
  if (over_) return;
  if (!screen.text) {
    pictureShown_ = true;
    return;
  }
  if (std::string message = MessageOn(screen); !message.empty()) {
    message_ = std::move(message);
    return;
  }
  const int row = messageArea.row - 1;
  if (pictureShown_ || !message_.empty() || row >= screen.rows || RowBlank(screen, row)) over_ = true;
}

}  // namespace host
