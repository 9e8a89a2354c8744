// The emulated PC on a web page: the screen goes to the page's canvas, keys come from the
// page, the speaker is the page's Web Audio. The program's blocking waits give the browser
// its turn (the build suspends the program's stack with Asyncify), so the page never
// freezes and delays take their real time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/window/text_font.h"
#include "host/window/view.h"
#include "pc/machine.h"

namespace frontend {

class BrowserHost : public pc::Host {
 public:
  BrowserHost();

  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, uint32_t milliseconds) override;
  void Speaker(pc::Machine& machine, uint32_t frequencyHz) override;

 private:
  // Draws the screen on the canvas when it changed since the last time.
  void Present(pc::Machine& machine);
  // Hands the keys the page has queued to the machine; true if there were any.
  bool TakeKeys(pc::Machine& machine);

  // A picture as the page takes it: indices into a palette of at most 256 colours.
  struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<std::array<uint8_t, 3>> palette;
    bool operator==(const Screen&) const = default;
  };

  std::optional<TextFont> vgaFont_, egaFont_;
  std::vector<std::array<uint8_t, 3>> textPalette_;  // the text colours, in their order
  Screen shown_;
  std::vector<uint32_t> palette_;  // shown_'s palette as the canvas's RGBA words
  double lastPresentMs_ = 0;
  unsigned polls_ = 0;  // since the start, to read the clock at some of them only
};

}  // namespace frontend
