// The emulated PC on a web page: the screen goes to the page's canvas, keys come from the
// page, the speaker is the page's Web Audio. The program's blocking waits give the browser
// its turn (the build suspends the program's stack with Asyncify), so the page never
// freezes and delays take their real time.
#pragma once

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

  std::optional<TextFont> vgaFont_, egaFont_;
  Picture shown_;
  std::vector<uint8_t> rgba_;
  double lastPresentMs_ = 0;
};

}  // namespace frontend
