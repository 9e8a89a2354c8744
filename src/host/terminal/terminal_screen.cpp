#include "host/terminal/terminal_screen.h"

#include "host/terminal/pixel_protocols.h"
#include "host/terminal/screen_layout.h"

namespace frontend {

namespace {

bool SameScreen(const pc::ScanOut& a, const pc::ScanOut& b) {
  if (a.text != b.text || a.width != b.width || a.height != b.height) return false;
  if (a.text) {
    return a.characters == b.characters && a.attributes == b.attributes && a.cursorVisible == b.cursorVisible &&
           a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow;
  }
  return a.rgb == b.rgb;
}

bool SameSize(TerminalSize a, TerminalSize b) { return a.columns == b.columns && a.rows == b.rows; }

}  // namespace

void TerminalScreen::Invalidate() {
  painter_.Invalidate();
  shownSize_ = TerminalSize{0, 0};
}

bool TerminalScreen::Changed(const pc::ScanOut& screen, TerminalSize size) const {
  return !SameSize(size, shownSize_) || !SameScreen(screen, shown_);
}

std::string TerminalScreen::Frame(const pc::ScanOut& screen, TerminalSize size) {
  if (!Changed(screen, size)) return {};
  if (!SameSize(size, shownSize_)) painter_.Invalidate();
  std::string out = "\x1b[?2026h\x1b[?25l";
  if (screen.text) {
    PaintText(screen, size, out);
  } else {
    PaintPicture(screen, size, out);
  }
  out += "\x1b[?2026l";
  shown_ = screen;
  shownSize_ = size;
  return out;
}

void TerminalScreen::PaintText(const pc::ScanOut& screen, TerminalSize size, std::string& out) {
  if (imageShown_) {
    // A sixel image replaced the cells' contents; a kitty image lies over them.
    if (capabilities_.graphics == Graphics::kitty) {
      out += capabilities_.passthrough ? TmuxPassthrough(KittyDelete()) : KittyDelete();
    }
    painter_.Invalidate();
    imageShown_ = false;
  }
  CellGrid grid(size.columns, size.rows);
  const bool fits = DrawText(screen, grid);
  painter_.Paint(grid, out);
  if (fits && screen.cursorVisible) {
    AppendCursor(out, true, (size.columns - screen.columns) / 2 + screen.cursorColumn,
                 (size.rows - screen.rows) / 2 + screen.cursorRow);
  }
}

void TerminalScreen::PaintPicture(const pc::ScanOut& screen, TerminalSize size, std::string& out) {
  // A cell's size in pixels: from the terminal's answer, else from the window size the
  // terminal reports, else a usual font's.
  int cellWidth = capabilities_.cellWidthPx, cellHeight = capabilities_.cellHeightPx;
  if ((cellWidth <= 0 || cellHeight <= 0) && size.widthPx > 0 && size.heightPx > 0) {
    cellWidth = size.widthPx / size.columns;
    cellHeight = size.heightPx / size.rows;
  }
  const bool pixelsKnown = cellWidth > 0 && cellHeight > 0;
  if (!pixelsKnown) cellWidth = 10, cellHeight = 20;
  CellGrid grid(size.columns, size.rows);
  if (capabilities_.graphics == Graphics::blocks) {
    DrawBlocks(screen, PictureArea(size.columns, size.rows, cellWidth, cellHeight), grid);
    painter_.Paint(grid, out);
    return;
  }
  // Pixel images keep off the last row, where a sixel would scroll the screen.
  const CellRect area = PictureArea(size.columns, size.rows - 1, cellWidth, cellHeight);
  // Each image takes the place of the previous one at the same cells.
  painter_.Paint(grid, out);
  out += "\x1b[" + std::to_string(area.row + 1) + ';' + std::to_string(area.column + 1) + 'H';
  const std::string image = capabilities_.graphics == Graphics::kitty
                                ? KittyImage(screen, area.columns, area.rows)
                                : SixelImage(screen, area.columns * cellWidth, area.rows * cellHeight);
  out += capabilities_.passthrough ? TmuxPassthrough(image) : image;
  imageShown_ = true;
}

}  // namespace frontend
