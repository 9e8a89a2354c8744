#include "host/web/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "host/web/dom_keys.h"
#include "pc/keyboard.h"

// The page's side (web/page.js) lives on the module object.
// clang-format off
EM_JS(void, ShowOnCanvas, (const uint8_t* rgba, int width, int height), {
  Module.velmoShow(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, StartTone, (uint32_t frequencyHz), { Module.velmoTone(frequencyHz); });
EM_JS(void, WaitingForKey, (int waiting), { Module.velmoWaiting(waiting !== 0); });
// The next queued key press, its key name and code copied into the buffers; -1 when none.
// The result's bits: 1 Shift, 2 Ctrl, 4 Alt, the character from bit 8 up.
EM_JS(int, NextKeyPress, (char* key, int keySize, char* code, int codeSize), {
  const press = Module.velmoKeys.shift();
  if (!press) return -1;
  stringToUTF8(press.key, key, keySize);
  stringToUTF8(press.code, code, codeSize);
  return press.modifiers | (press.character << 8);
});
// Gives the browser its turn for up to `milliseconds`; a key press ends the pause early
// when wakeOnKey is set.
EM_ASYNC_JS(void, Pause, (int milliseconds, int wakeOnKey), {
  await new Promise(resolve => {
    const timer = setTimeout(done, milliseconds);
    function done() { clearTimeout(timer); Module.velmoWake = null; resolve(); }
    if (wakeOnKey) Module.velmoWake = done;
  });
});
// clang-format on

namespace frontend {

namespace {

// The VGA toggles the cursor every 16 and blinking characters every 32 frames of 70 Hz.
constexpr double cursorPhaseMs = 16 * 1000.0 / 70, blinkPhaseMs = 32 * 1000.0 / 70;
// Drawing in progress shows at most this often.
constexpr double presentIntervalMs = 40;

bool Phase(double nowMs, double phaseMs) { return static_cast<uint64_t>(nowMs / phaseMs) % 2 == 0; }

}  // namespace

BrowserHost::BrowserHost() : vgaFont_(TextFont::Vga()), egaFont_(TextFont::Ega()) {}

void BrowserHost::Present(pc::Machine& machine) {
  pc::ScanOut screen = machine.Scanout();
  const double now = emscripten_get_now();
  lastPresentMs_ = now;
  // The EGA's text has 14-line cells, the VGA's 16.
  const bool egaText = screen.text && screen.rows > 0 && screen.height / screen.rows == 14;
  const std::optional<TextFont>& font = egaText ? egaFont_ : vgaFont_;
  Picture picture = screen.text && font ? RasterText(screen, *font, Phase(now, cursorPhaseMs), Phase(now, blinkPhaseMs))
                                        : Picture{screen.width, screen.height, std::move(screen.rgb)};
  if (picture.width == shown_.width && picture.height == shown_.height && picture.rgb == shown_.rgb) return;
  const size_t pixels = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  rgba_.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    std::copy_n(&picture.rgb[i * 3], 3, &rgba_[i * 4]);
    rgba_[i * 4 + 3] = 255;
  }
  ShowOnCanvas(rgba_.data(), picture.width, picture.height);
  shown_ = std::move(picture);
}

bool BrowserHost::TakeKeys(pc::Machine& machine) {
  bool taken = false;
  std::array<char, 32> key{}, code{};
  for (int press; (press = NextKeyPress(key.data(), key.size(), code.data(), code.size())) >= 0;) {
    const std::optional<KeyEvent> event = KeyFromDom(DomKey{key.data(), code.data(), static_cast<char32_t>(press >> 8),
                                                            (press & 1) != 0, (press & 2) != 0, (press & 4) != 0});
    if (!event) continue;
    if (event->kind == KeyEvent::Kind::ctrlBreak) {
      machine.Keys().PressBreak();
    } else {
      machine.Keys().Push(pc::Key{event->key.ascii, event->key.scan});
    }
    taken = true;
  }
  return taken;
}

void BrowserHost::WaitForKey(pc::Machine& machine) {
  WaitingForKey(1);
  do {
    Present(machine);
    // Wake for the next change of the cursor's phase, or a key.
    const double now = emscripten_get_now();
    Pause(static_cast<int>(cursorPhaseMs - std::fmod(now, cursorPhaseMs)) + 1, 1);
  } while (!TakeKeys(machine));
  WaitingForKey(0);
  // What the key starts gets its own 40 ms before the page is drawn again.
  lastPresentMs_ = emscripten_get_now();
}

void BrowserHost::Poll(pc::Machine& machine) {
  if (emscripten_get_now() - lastPresentMs_ < presentIntervalMs) return;
  TakeKeys(machine);
  Present(machine);
  Pause(0, 0);  // the page shows the canvas and handles its events
}

void BrowserHost::Sleep(pc::Machine& machine, uint32_t milliseconds) {
  Present(machine);
  const double end = emscripten_get_now() + milliseconds;
  for (double now = emscripten_get_now(); now < end; now = emscripten_get_now()) {
    Pause(static_cast<int>(std::ceil(end - now)), 1);
    TakeKeys(machine);
  }
  lastPresentMs_ = emscripten_get_now();
}

void BrowserHost::Speaker(pc::Machine&, uint32_t frequencyHz) { StartTone(frequencyHz); }

}  // namespace frontend
