// Turns scan-outs of the emulated screen into terminal output: each frame one synchronized
// update, text as cells, pictures through the chosen protocol; nothing when nothing changed.
#pragma once

#include <string>

#include "host/terminal/capabilities.h"
#include "host/terminal/cell_painter.h"
#include "host/terminal/terminal_session.h"
#include "pc/machine.h"

namespace frontend {

class TerminalScreen {
 public:
  explicit TerminalScreen(const Capabilities& capabilities)
      : capabilities_(capabilities), painter_(capabilities.depth) {}

  // The bytes that show `screen` on a terminal of `size`; empty when it shows it already.
  std::string Frame(const pc::ScanOut& screen, TerminalSize size);
  // Everything is drawn again by the next frame.
  void Invalidate();

 private:
  bool Changed(const pc::ScanOut& screen, TerminalSize size) const;
  void PaintText(const pc::ScanOut& screen, TerminalSize size, std::string& out);
  void PaintPicture(const pc::ScanOut& screen, TerminalSize size, std::string& out);

  Capabilities capabilities_;
  CellPainter painter_;
  pc::ScanOut shown_;
  TerminalSize shownSize_{0, 0};
  bool imageShown_ = false;  // a kitty or sixel image covers cells
};

}  // namespace frontend
