#include "host/web/browser_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "host/terminal/colours.h"
#include "host/web/dom_keys.h"
#include "pc/keyboard.h"

// The page's side (web/page.js) lives on the module object.
// clang-format off
// The screen as width x height palette indices and its palette of 32-bit RGBA words.
EM_JS(void, ShowOnCanvas, (const uint8_t* indices, int width, int height, const uint32_t* palette, int colours), {
  Module.velmoShow(HEAPU8.subarray(indices, indices + width * height), width, height,
                   HEAPU32.subarray(palette >> 2, (palette >> 2) + colours));
});
EM_JS(void, StartTone, (uint32_t frequencyHz), { Module.velmoTone(frequencyHz); });
// The program starts (waiting) or ends a wait for a key; where the text cursor stands
// then, row -1 when the screen is not text or the cursor is hidden.
EM_JS(void, WaitingForKey, (int waiting, int cursorRow, int cursorColumn), {
  Module.velmoWaiting(waiting !== 0, cursorRow, cursorColumn);
});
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
// The decoder polls between sub-blocks of a few microseconds each, and the clock is a call
// out to the page that costs a good part of one: it is read at every 16th poll only.
constexpr unsigned pollsPerClockRead = 16;

bool Phase(double nowMs, double phaseMs) { return static_cast<uint64_t>(nowMs / phaseMs) % 2 == 0; }

}  // namespace

BrowserHost::BrowserHost() : vgaFont_(TextFont::Vga()), egaFont_(TextFont::Ega()) {
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = TextColour(colour);
    textPalette_.push_back({rgb.red, rgb.green, rgb.blue});
  }
}

void BrowserHost::Present(pc::Machine& machine) {
  const double now = emscripten_get_now();
  lastPresentMs_ = now;
  // The mode and the cells cost next to nothing; graphics modes are then scanned out as
  // palette indices, which the page turns into pixels with one table look-up each.
  pc::ScanOut screen = machine.Scanout(pc::ScanOutPicture::omitted);
  // The EGA's text has 14-line cells, the VGA's 16.
  const bool egaText = screen.text && screen.rows > 0 && screen.height / screen.rows == 14;
  const std::optional<TextFont>& font = egaText ? egaFont_ : vgaFont_;
  Screen picture;
  if (screen.text && font) {
    IndexedPicture colours = RasterTextColours(screen, *font, Phase(now, cursorPhaseMs), Phase(now, blinkPhaseMs));
    picture = Screen{colours.width, colours.height, std::move(colours.indices), textPalette_};
  } else {
    screen = machine.Scanout(pc::ScanOutPicture::indexed);
    picture = Screen{screen.width, screen.height, std::move(screen.indices), std::move(screen.palette)};
  }
  if (picture == shown_) return;
  palette_.clear();
  for (const auto& [red, green, blue] : picture.palette) {
    palette_.push_back(0xFF000000u | uint32_t{blue} << 16 | uint32_t{green} << 8 | red);  // RGBA in memory order
  }
  ShowOnCanvas(picture.indices.data(), picture.width, picture.height, palette_.data(), static_cast<int>(palette_.size()));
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
  const pc::ScanOut screen = machine.Scanout(pc::ScanOutPicture::omitted);
  const bool cursorShown = screen.text && screen.cursorVisible;
  WaitingForKey(1, cursorShown ? screen.cursorRow : -1, cursorShown ? screen.cursorColumn : -1);
  do {
    Present(machine);
    // Wake for the next change of the cursor's phase, or a key.
    const double now = emscripten_get_now();
    Pause(static_cast<int>(cursorPhaseMs - std::fmod(now, cursorPhaseMs)) + 1, 1);
  } while (!TakeKeys(machine));
  WaitingForKey(0, -1, -1);
  // What the key starts gets its own 40 ms before the page is drawn again.
  lastPresentMs_ = emscripten_get_now();
}

void BrowserHost::Poll(pc::Machine& machine) {
  if (++polls_ % pollsPerClockRead != 0) return;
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

// The tone sounds with the screen as it stands: a beep that ends a picture comes once the
// picture is there (starting the tone takes the page a good part of a millisecond).
void BrowserHost::Speaker(pc::Machine& machine, uint32_t frequencyHz) {
  if (frequencyHz != 0) Present(machine);
  StartTone(frequencyHz);
}

}  // namespace frontend
