// The emulated PC in a window of its own: the screen at the 4:3 shape of its monitor, keys
// from the window, the speaker on the audio device. Closing the window ends the run with
// status 0 (pc::Exitprogram), as leaving the shell does, without the program's closing
// words; F11 and Alt+Enter toggle full screen. The title names the picture by its host
// name while one is shown. SDL's quit event without a closed window (its SIGINT) is
// Ctrl-Break.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/window/text_font.h"
#include "host/window/view.h"
#include "pc/machine.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace frontend {

class SpeakerAudio;

// How the screen is scaled to the 4:3 area of the window: in whole pixels up to the
// largest multiple that fits and filtered for the rest (sharp), filtered all the way
// (smooth), or in whole multiples only, with a border (integer).
enum class Scaling { sharp, smooth, integer };

struct WindowOptions {
  Scaling scaling = Scaling::sharp;
  bool mute = false;
  // Open no window unless the environment names a desktop display (X11, Wayland, or an
  // SDL driver): a Linux console is no place to take over unasked.
  bool desktopOnly = false;
};

class WindowHost : public pc::Host {
 public:
  // What a run that asked for a window is told when no display server answers.
  static constexpr const char* noDesktop =
      "no desktop to open a window on (no display server answers); use --display=terminal or --display=none";

  // nullptr, and why in whyNot, when there is no display to open a window on.
  static std::unique_ptr<WindowHost> Open(const WindowOptions& options, std::string* whyNot = nullptr);
  ~WindowHost() override;

  void WaitForKey(pc::Machine& machine) override;
  void Poll(pc::Machine& machine) override;
  void Sleep(pc::Machine& machine, uint32_t milliseconds) override;
  void Speaker(pc::Machine& machine, uint32_t frequencyHz) override;

  // What the window shows now, as RGB rows (for tests and screenshots).
  Picture Shown() const;

 private:
  WindowHost(SDL_Window* window, SDL_Renderer* renderer, const WindowOptions& options);
  void Present(pc::Machine& machine);
  void Draw() const;  // the last picture into the renderer's buffer
  void ToggleFullScreen();
  void ShowTitle(pc::Machine& machine, const pc::ScanOut& screen);
  // Handles the window's events until timeoutMs pass or a key arrives; true if one did.
  bool HandleEvents(pc::Machine& machine, int timeoutMs);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  WindowOptions options_;
  std::optional<TextFont> vgaFont_, egaFont_;
  std::unique_ptr<SpeakerAudio> audio_;
  std::vector<uint32_t> canvas_;
  ViewRect area_;
  std::string title_;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // the size before full screen
  // What the window shows, so that an unchanged screen is not drawn again.
  Picture shown_;
  int shownWidth_ = 0, shownHeight_ = 0;
  bool redraw_ = true;  // the window lost its contents or changed its size
  uint64_t lastPresentMs_ = 0;
};

}  // namespace frontend
