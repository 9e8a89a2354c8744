#include "host/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/window/quiet_standard_error.h"
#include "host/window/sdl_keys.h"
#include "host/window/speaker_audio.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/pc.h"

namespace frontend {

namespace {

// The VGA toggles the cursor every 16 and blinking characters every 32 frames of 70 Hz.
constexpr uint64_t cursorPhaseMs = 16 * 1000 / 70, blinkPhaseMs = 32 * 1000 / 70;
constexpr uint64_t presentIntervalMs = 40;
constexpr int textBaseWidth = 720, textBaseHeight = 540;  // 720 x 400 cells on a 4:3 tube

// F11 and Alt+Enter belong to the window, not to the PC.
bool IsFullScreenKey(const SDL_Keysym& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT));
}

// Closing the window is the user's way out, as Esc is: the run ends normally, at once.
[[noreturn]] void Close() { pc::Exitprogram(0); }

// The last component of a host path, as UTF-8: a byte that is not part of a valid
// sequence becomes U+FFFD, since the title must be UTF-8.
std::string TitleName(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  std::string text;
  for (size_t at = 0; at < name.size();) {
    const auto lead = static_cast<unsigned char>(name[at]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    bool valid = length > 0 && at + length <= name.size();
    for (size_t i = 1; valid && i < length; ++i) valid = (static_cast<unsigned char>(name[at + i]) & 0xC0) == 0x80;
    if (valid && lead >= 0x20 && lead != 0x7F) {
      text.append(name, at, length);
      at += length;
    } else {
      text += "\xEF\xBF\xBD";
      ++at;
    }
  }
  return text;
}

void Deliver(pc::Machine& machine, const KeyEvent& event) {
  if (event.kind == KeyEvent::Kind::ctrlBreak) {
    machine.Keys().PressBreak();
  } else {
    machine.Keys().Push(pc::Key{event.key.ascii, event.key.scan});
  }
}

}  // namespace

namespace {

// Why no window opened, for a window asked for by name.
std::nullptr_t NoWindow(std::string* whyNot, const std::string& reason) {
  if (whyNot != nullptr) *whyNot = reason;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return nullptr;
}

std::nullptr_t NoWindow(std::string* whyNot, const char* step) {
  return NoWindow(whyNot, std::string("no window (") + step + ": " + SDL_GetError() + ")");
}

// SDL falls back to drivers that draw nowhere when no display server answers: a window
// there would be a run that nobody sees and that never ends. They serve only when asked for.
bool DrawsNowhere(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0;
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::Open(const WindowOptions& options, std::string* whyNot) {
  const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (options.desktopOnly && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !driverNamed) {
    return nullptr;
  }
  bool started;
  {
    QuietStandardError quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!started && !driverNamed) return NoWindow(whyNot, std::string(noDesktop));
  if (!started) return NoWindow(whyNot, "video");
  if (!driverNamed && DrawsNowhere(SDL_GetCurrentVideoDriver())) return NoWindow(whyNot, std::string(noDesktop));
  // Twice the natural size when the desktop has room for it.
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
      (usable.w < 2 * textBaseWidth || usable.h < 2 * textBaseHeight)) {
    scale = 1;
  }
  SDL_Window* window = SDL_CreateWindow("Velmo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        scale * textBaseWidth, scale * textBaseHeight, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return NoWindow(whyNot, "window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    SDL_DestroyWindow(window);
    return NoWindow(whyNot, "renderer");
  }
  return std::unique_ptr<WindowHost>(new WindowHost(window, renderer, options));
}

WindowHost::WindowHost(SDL_Window* window, SDL_Renderer* renderer, const WindowOptions& options)
    : window_(window), renderer_(renderer), options_(options), vgaFont_(TextFont::Vga()),
      egaFont_(TextFont::Ega()) {
  if (!options_.mute) audio_ = SpeakerAudio::Open();
  SDL_StartTextInput();
}

WindowHost::~WindowHost() {
  if (audio_) audio_->Drain();
  audio_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // SDL's own services go too
}

void WindowHost::Present(pc::Machine& machine) {
  const pc::ScanOut screen = machine.Scanout();
  const uint64_t now = SDL_GetTicks64();
  // The EGA's text has 14-line cells, the VGA's 16.
  const bool egaText = screen.text && screen.rows > 0 && screen.height / screen.rows == 14;
  const std::optional<TextFont>& font = egaText ? egaFont_ : vgaFont_;
  Picture picture;
  if (screen.text && font) {
    picture = RasterText(screen, *font, now / cursorPhaseMs % 2 == 0, now / blinkPhaseMs % 2 == 0);
  } else {
    picture = Picture{screen.width, screen.height, screen.rgb};  // without the font, the adapter's own
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const bool same = !redraw_ && width == shownWidth_ && height == shownHeight_ && picture.width == shown_.width &&
                    picture.height == shown_.height && picture.rgb == shown_.rgb;
  lastPresentMs_ = now;
  if (same) return;
  ShowTitle(machine, screen);
  // Every mode fills the 4:3 tube, or the largest whole multiple of its width that fits.
  const bool integer = options_.scaling == Scaling::integer;
  const ViewRect area = ViewArea(width, height, picture.width, picture.width * 3 / 4, integer);
  // Whole pixels are repeated here, into the texture; the renderer's filter stretches the
  // texture over the rest of the area. Integer scaling fills a texture of the window's size.
  ViewRect inTexture = area;
  int textureWidth = width, textureHeight = height;
  if (!integer) {
    const bool sharp = options_.scaling == Scaling::sharp;
    const int across = sharp ? std::max(1, area.width / picture.width) : 1;
    const int down = sharp ? std::max(1, area.height / picture.height) : 1;
    textureWidth = picture.width * across;
    textureHeight = picture.height * down;
    inTexture = ViewRect{0, 0, textureWidth, textureHeight};
  }
  if (texture_ == nullptr || textureWidth != textureWidth_ || textureHeight != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, textureWidth,
                                 textureHeight);
    SDL_SetTextureScaleMode(texture_, integer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    textureWidth_ = textureWidth;
    textureHeight_ = textureHeight;
  }
  ScaleNearest(picture, inTexture, textureWidth, textureHeight, canvas_);
  SDL_UpdateTexture(texture_, nullptr, canvas_.data(), textureWidth * 4);
  area_ = area;
  Draw();
  SDL_RenderPresent(renderer_);
  shown_ = std::move(picture);
  shownWidth_ = width;
  shownHeight_ = height;
  redraw_ = false;
}

void WindowHost::Draw() const {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ == nullptr) return;
  const SDL_Rect destination{area_.x, area_.y, area_.width, area_.height};
  SDL_RenderCopy(renderer_, texture_, nullptr, options_.scaling == Scaling::integer ? nullptr : &destination);
}

void WindowHost::ToggleFullScreen() {
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window_, 0);
    // Not every video driver gives the window its size back.
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  } else {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  redraw_ = true;
}

void WindowHost::ShowTitle(pc::Machine& machine, const pc::ScanOut& screen) {
  // A graphics mode shows the picture the program opened last, by its host name.
  const std::string& picture = machine.Disk().LastOpenedHostPath();
  const std::string title = screen.text || picture.empty() ? "Velmo" : "Velmo - " + TitleName(picture);
  if (title == title_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  title_ = title;
}

bool WindowHost::HandleEvents(pc::Machine& machine, int timeoutMs) {
  bool delivered = false;
  SDL_Event event;
  int wait = timeoutMs;
  while (SDL_WaitEventTimeout(&event, wait)) {
    wait = 0;  // take what is queued, then return
    switch (event.type) {
      case SDL_QUIT:
        // Without a window closed first, this is SDL's word for SIGINT or SIGTERM:
        // Ctrl-C where the run was started, which is Ctrl-Break.
        Deliver(machine, KeyEvent{KeyEvent::Kind::ctrlBreak, {}});
        delivered = true;
        break;
      case SDL_KEYDOWN:
        if (IsFullScreenKey(event.key.keysym)) {
          if (!event.key.repeat) ToggleFullScreen();
        } else if (std::optional<KeyEvent> key = KeyFromPress(event.key.keysym.scancode, event.key.keysym.mod)) {
          Deliver(machine, *key);
          delivered = true;
        }
        break;
      case SDL_TEXTINPUT:
        // Ctrl and Alt combinations are taken from the key press alone.
        if (SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;
        for (const KeyEvent& key : KeysFromText(event.text.text)) {
          Deliver(machine, key);
          delivered = true;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw_ = true;
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Close();
        break;
      default: break;
    }
  }
  return delivered;
}

void WindowHost::WaitForKey(pc::Machine& machine) {
  do {
    Present(machine);
    // Wake for the next change of the cursor's phase.
  } while (!HandleEvents(machine, static_cast<int>(cursorPhaseMs - SDL_GetTicks64() % cursorPhaseMs)));
}

void WindowHost::Poll(pc::Machine& machine) {
  if (SDL_GetTicks64() - lastPresentMs_ < presentIntervalMs) return;
  HandleEvents(machine, 0);
  Present(machine);
}

void WindowHost::Sleep(pc::Machine& machine, uint32_t milliseconds) {
  Present(machine);
  if (audio_) audio_->Pass(milliseconds);
  const uint64_t end = SDL_GetTicks64() + milliseconds;
  for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
    HandleEvents(machine, static_cast<int>(std::min<uint64_t>(end - now, cursorPhaseMs)));
  }
}

void WindowHost::Speaker(pc::Machine&, uint32_t frequencyHz) {
  if (audio_) audio_->Sound(frequencyHz);
}

Picture WindowHost::Shown() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  Picture picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width * height * 3))};
  Draw();  // what was presented may be gone from the renderer's buffer
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, picture.rgb.data(), width * 3);
  return picture;
}

}  // namespace frontend
