// The window host on SDL's dummy video driver: what the window shows, compared with the
// emulated screen, and the window's events as keys.
#include "host/window/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "emulated_screens.h"
#include "host/window/text_font.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "support/pixel_index.h"
#include "support/program_exit.h"
#include "support/temporary_directory.h"

namespace frontend {
namespace {

uint32_t PixelAt(const Picture& picture, int x, int y) {
  const std::optional<size_t> at =
      testing_support::PixelIndex(picture.width, picture.height, picture.rgb.size(), x, y, 3);
  if (!at) return 0xFFFFFFFF;  // no 24-bit colour
  const uint8_t* p = &picture.rgb[*at];
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// The event starts zeroed and the copy leaves out the last byte, so the text stays terminated even
// when it is cut.
void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

// Just the scancode and modifiers are filled in; keysym.sym stays 0, so a translation that relied
// on it would fail these tests.
void PushKey(SDL_Scancode scancode, uint16_t modifiers = 0) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// Derived fixtures choose scaling_ and adapter_ in their constructors, which run before SetUp
// reads them to open the host and build the machine.
class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when its video subsystem starts, so it has to be set before the host
    // opens a window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host_ = WindowHost::Open({.scaling = scaling_, .mute = true});
    ASSERT_NE(host_, nullptr) << SDL_GetError();
    pc::MachineConfig config;
    config.adapter = adapter_;
    machine_ = std::make_unique<pc::Machine>(config);
    machine_->AttachHost(host_.get());
    pc::MakeCurrent(machine_.get());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the machine stops being current before it is destroyed, and the
    // host it was given as a plain pointer outlives it.
    pc::MakeCurrent(nullptr);
    machine_.reset();
    host_.reset();
  }
  // Shows the screen: the program waits for a key, which arrives as text input.
  int ShowAndType(const char* text) {
    // The text is queued before the wait begins; with an empty queue Getch would have no key to
    // return.
    PushText(text);
    return pc::Getch();
  }

  Scaling scaling_ = Scaling::sharp;
  pc::AdapterKind adapter_ = pc::AdapterKind::vga;  // the plain VGA's mode 13h
  std::unique_ptr<WindowHost> host_;
  std::unique_ptr<pc::Machine> machine_;
};

// The area of the window that is not black.
ViewRect LitArea(const Picture& shown) {
  // The limits start inside out, so the first lit pixel sets all four. A wholly black picture
  // leaves right and bottom at -1 and gives negative sizes, which match no expected area.
  int left = shown.width, right = -1, top = shown.height, bottom = -1;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (PixelAt(shown, x, y) == 0) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return ViewRect{left, top, right - left + 1, bottom - top + 1};
}

class IntegerWindowHostTest : public WindowHostTest {
 protected:
  IntegerWindowHostTest() { scaling_ = Scaling::integer; }
};

TEST_F(IntegerWindowHostTest, PictureFillsA43AreaPixelForPixel) {
  frontend_test::DrawQuarters();
  EXPECT_EQ(ShowAndType("x"), 'x');
  const Picture shown = host_->Shown();
  const ViewRect area = LitArea(shown);
  // A whole multiple of the mode's width, 4:3, centred.
  EXPECT_EQ(area.width * 3, area.height * 4);
  // The mode has 320 columns, so a remainder of 0 means each of them covers the same whole number
  // of window pixels.
  EXPECT_EQ(area.width % 320, 0);
  EXPECT_EQ(area.x, (shown.width - area.width) / 2);
  EXPECT_EQ(area.y, (shown.height - area.height) / 2);
  // Each window pixel shows the quarter of the 320 x 200 screen it lies in.
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      // Quarters count across and then down: 0 and 1 at the top, 2 and 3 below. A pixel in the
      // lower right half of both axes gives 1 * 2 + 1 = 3.
      const int quarter = (y >= area.y + area.height / 2) * 2 + (x >= area.x + area.width / 2);
      ASSERT_EQ(PixelAt(shown, x, y), frontend_test::quarterRgb[quarter]) << x << "," << y;
    }
  }
}

// Text in the adapter's font, checked at the centre of each scaled font dot.
void ExpectText(const Picture& shown, const TextFont& font, const char* text) {
  // The text screen is 80 x 25 cells, but its area is computed from a 4:3 height. A font 9 dots
  // wide gives 720 x 540, whatever the number of dot lines, so the vertical scale need not be
  // whole.
  const int width = 80 * font.Width(), height = 25 * font.Height();
  const ViewRect area = ViewArea(shown.width, shown.height, width, width * 3 / 4, true);
  for (int cell = 0; text[cell] != 0; ++cell) {
    // Codes above 0x7F are negative where char is signed, and must become 128 to 255 before they
    // select a glyph.
    const uint8_t code = static_cast<uint8_t>(text[cell]);
    for (int y = 0; y < font.Height(); ++y) {
      for (int x = 0; x < font.Width(); ++x) {
        // The centre of dot d lies at (d + 1/2) * area / dots; doubling both parts keeps this in
        // integers. With 720 dots across 1440 pixels, dot 0 is sampled at pixel 1 and dot 1 at
        // pixel 3. Sampling centres keeps uneven dot edges out of the comparison.
        const int windowX = area.x + (2 * (cell * font.Width() + x) + 1) * area.width / (2 * width);
        const int windowY = area.y + (2 * y + 1) * area.height / (2 * height);
        // Yellow ink on blue paper are the colours 14 and 1 that WriteText selects.
        ASSERT_EQ(PixelAt(shown, windowX, windowY), font.Ink(code, x, y) ? 0xFFFF55u : 0x0000AAu)
            << "cell " << cell << " dot " << x << "," << y;
      }
    }
  }
}

void WriteText(const char* text) {
  pc::Textmode(3);
  pc::Textcolor(14);
  pc::Textbackground(1);
  pc::Clrscr();
  pc::Cprintf("%s", text);
  pc::Setcursortype(pc::noCursor);
}

// Mixes letters with codes from the graphic part of the PC character set. The final g also ends
// the escape \xB0, since it is no hexadecimal digit; a letter from a to f there would be taken
// into the number.
constexpr const char* sampleText = "A\x11\xC4\xD9\xB0g";

TEST_F(IntegerWindowHostTest, TextDrawnWithTheVgaFont) {
  const std::optional<TextFont> font = TextFont::Vga();
  if (!font) GTEST_SKIP() << "the PC fonts are not installed";
  WriteText(sampleText);
  ShowAndType("x");
  ExpectText(host_->Shown(), *font, sampleText);
}

// The base constructor has already chosen integer scaling when this one changes the adapter, so
// both settings hold in SetUp.
class EgaWindowHostTest : public IntegerWindowHostTest {
 protected:
  EgaWindowHostTest() { adapter_ = pc::AdapterKind::ega; }
};

TEST_F(EgaWindowHostTest, TextDrawnWithTheEgaFont) {
  const std::optional<TextFont> font = TextFont::Ega();
  if (!font) GTEST_SKIP() << "the PC fonts are not installed";
  WriteText(sampleText);
  ShowAndType("x");
  ExpectText(host_->Shown(), *font, sampleText);
}

TEST_F(WindowHostTest, RowsShowWhileTheProgramDrawsOn) {
  frontend_test::DrawQuarters();
  // Blackens the lower half directly in display memory. The highest offset, 199 * 320 + 319 =
  // 63999, still fits in 16 bits.
  for (int y = 100; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) pc::Pokeb(0xA000, static_cast<uint16_t>(y * 320 + x), 0);
  }
  // The program tests for a key between blocks of rows; once in a while that shows them.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // No Getch is called in this test, so the key check alone must bring the new rows to the window.
  // Nothing was queued, hence false.
  EXPECT_FALSE(pc::Kbhit());
  const Picture shown = host_->Shown();
  // A third and two thirds of the height lie on either side of the middle: the first sample is
  // still the drawn quarter, the second the cleared rows.
  EXPECT_EQ(PixelAt(shown, shown.width / 4, shown.height / 3), frontend_test::quarterRgb[0]);
  EXPECT_EQ(PixelAt(shown, shown.width / 4, shown.height * 2 / 3), 0u);
}

TEST_F(WindowHostTest, KeyPressesAndTextBecomeDosKeys) {
  pc::Textmode(3);
  PushKey(SDL_SCANCODE_F1);
  PushKey(SDL_SCANCODE_TAB, KMOD_LSHIFT);
  PushKey(SDL_SCANCODE_RETURN);
  PushText("\xc3\xa9");  // é
  // An extended key takes two reads, first 0 and then its scan code. The four queued events
  // therefore give six values: two each for F1 and shift-tab, one each for Return and é.
  EXPECT_EQ(pc::Getch(), 0);
  EXPECT_EQ(pc::Getch(), 59);
  EXPECT_EQ(pc::Getch(), 0);
  EXPECT_EQ(pc::Getch(), 15);
  EXPECT_EQ(pc::Getch(), 13);
  EXPECT_EQ(pc::Getch(), 0x82);
}

// The break handler is a plain function with no argument, so its count lives outside the fixture
// and the test resets it before use.
int breaks = 0;
int CountBreak() {
  ++breaks;
  return 1;  // go on
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheRunWithStatusZeroAndSdlsQuitAloneIsCtrlBreak) {
  pc::Textmode(3);
  pc::Ctrlbrk(CountBreak);
  breaks = 0;
  // What SDL makes of SIGINT: Ctrl-C where the run was started.
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  PushText("k");
  EXPECT_EQ(pc::Getch(), 'k');
  EXPECT_EQ(breaks, 1);

  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
  event.type = SDL_QUIT;  // SDL's own, after the last window
  SDL_PushEvent(&event);
  PushText("k");
  try {
    pc::Getch();
    ADD_FAILURE() << "the run goes on after the window is closed";
  } catch (const testing_support::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(breaks, 1);
}

// The one window the host has opened.
SDL_Window* TheWindow() {
  // SDL numbers windows from 1 and returns null for an id not in use, so trying ids in turn finds
  // the open window without the host having to expose it.
  for (uint32_t id = 1; id < 1000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// The colours along a row of the window, each once, in order.
std::vector<uint32_t> ColoursAlong(const Picture& shown, int y) {
  // Only neighbouring repeats are merged: red, green, red would give three entries. The length
  // thus counts runs of colour, which is how a blended column shows up.
  std::vector<uint32_t> colours;
  for (int x = 0; x < shown.width; ++x) {
    if (colours.empty() || colours.back() != PixelAt(shown, x, y)) colours.push_back(PixelAt(shown, x, y));
  }
  return colours;
}

TEST_F(WindowHostTest, SharpScalingInWholePixelsThenFilteredForTheFraction) {
  frontend_test::DrawQuarters();  // 320 x 200, shown 320 x 240 at 1x
  const uint32_t red = frontend_test::quarterRgb[0], green = frontend_test::quarterRgb[1];
  const struct {
    const char* name;
    int width, height;
    bool blended;  // the red and green halves meet in a filtered column
  } sizes[] = {{"1x", 320, 240, false}, {"1.5x", 480, 360, true}, {"2x", 640, 480, false}, {"2.5x", 800, 600, true}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.name);
    SDL_SetWindowSize(TheWindow(), size.width, size.height);
    ShowAndType("x");
    ShowAndType("x");
    const Picture shown = host_->Shown();
    ASSERT_EQ(shown.width, size.width);
    // The whole window is the 4:3 area.
    EXPECT_EQ(LitArea(shown), (ViewRect{0, 0, size.width, size.height}));
    // Whole multiples meet edge to edge; the fraction beyond them is filtered.
    const std::vector<uint32_t> row = ColoursAlong(shown, size.height / 4);
    if (size.blended) {
      // A third entry means at least one mixed colour lies between the red and the green half.
      EXPECT_GT(row.size(), 2u);
    } else {
      EXPECT_EQ(row, (std::vector<uint32_t>{red, green}));
      // The halves must meet exactly in the middle: at 320 pixels, column 159 is the last red one
      // and column 160 the first green.
      EXPECT_EQ(PixelAt(shown, size.width / 2 - 1, size.height / 4), red);
      EXPECT_EQ(PixelAt(shown, size.width / 2, size.height / 4), green);
    }
    EXPECT_EQ(row.front(), red);
    EXPECT_EQ(row.back(), green);
  }
}

TEST_F(WindowHostTest, F11AndAltEnterToggleFullScreen) {
  frontend_test::DrawQuarters();
  // A size unlike the desktop's, so that the end of the test can tell whether leaving full screen
  // brings it back.
  SDL_SetWindowSize(TheWindow(), 480, 360);
  ShowAndType("x");
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  PushKey(SDL_SCANCODE_F11);
  ShowAndType("x");  // the key is the window's: the program sees only the text
  // Had F11 reached the program, its leading 0 would have answered the previous wait and its scan
  // code this one, instead of 'y'.
  EXPECT_EQ(ShowAndType("y"), 'y');
  EXPECT_TRUE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN);
  const Picture full = host_->Shown();
  EXPECT_EQ(full.width, desktop.w);
  EXPECT_EQ(full.height, desktop.h);
  // The 200 lines are shown as 240 to make the picture 4:3. Sharp scaling fills the largest such
  // area, so whole multiples are not asked for here.
  EXPECT_EQ(LitArea(full), ViewArea(desktop.w, desktop.h, 320, 240, false));
  EXPECT_EQ(PixelAt(full, desktop.w / 4, desktop.h / 4), frontend_test::quarterRgb[0]);
  PushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  ShowAndType("x");
  EXPECT_EQ(ShowAndType("z"), 'z');
  ShowAndType("x");
  EXPECT_FALSE(SDL_GetWindowFlags(TheWindow()) & SDL_WINDOW_FULLSCREEN);
  int width = 0, height = 0;
  SDL_GetWindowSize(TheWindow(), &width, &height);
  EXPECT_EQ(width, 480);
  EXPECT_EQ(height, 360);
  EXPECT_EQ(host_->Shown().width, 480);
}

TEST_F(WindowHostTest, TitleNamesThePictureWhileOneIsShown) {
  testing_support::TemporaryDirectory files;
  files.WriteFile("Sunset at caf\xc3\xa9 \xff.gif", "GIF89a");
  pc::MachineConfig config;
  config.adapter = adapter_;
  config.mounts = {pc::Mount{'C', files.Path()}};
  config.hostWorkingDirectory = files.Path();
  machine_ = std::make_unique<pc::Machine>(config);
  machine_->AttachHost(host_.get());
  pc::MakeCurrent(machine_.get());
  pc::Textmode(3);
  ShowAndType("x");
  EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "Velmo");
  // The program opens its picture, then shows it in a graphics mode.
  pc::File* file = pc::Fopen("c:\\sunset~1.gif", "rb");
  ASSERT_NE(file, nullptr);
  pc::Fclose(file);
  ShowAndType("x");
  EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "Velmo");
  frontend_test::DrawQuarters();
  ShowAndType("x");
  // The host's name, not the DOS alias; a byte that is no UTF-8 shown as U+FFFD.
  EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "Velmo - Sunset at caf\xc3\xa9 \xef\xbf\xbd.gif");
  pc::Textmode(3);
  ShowAndType("x");
  EXPECT_STREQ(SDL_GetWindowTitle(TheWindow()), "Velmo");
}

class SmoothWindowHostTest : public WindowHostTest {
 protected:
  SmoothWindowHostTest() { scaling_ = Scaling::smooth; }
};

TEST_F(SmoothWindowHostTest, FilteredPictureFillsTheLargest43Area) {
  frontend_test::DrawQuarters();
  ShowAndType("x");
  const Picture shown = host_->Shown();
  // With whole scaling off, 640 x 480 matters only as a 4:3 shape; the mode itself has 320 x 200
  // pixels.
  const ViewRect area = ViewArea(shown.width, shown.height, 640, 480, false);
  EXPECT_EQ(area.width * 3, area.height * 4);
  EXPECT_EQ(LitArea(shown), area);
  // Inside the quarters, away from the filtered edges, the colours are exact.
  EXPECT_EQ(PixelAt(shown, area.x + area.width / 4, area.y + area.height / 4), frontend_test::quarterRgb[0]);
  // The points at one and three quarters of each axis are the centres of quarters 0 and 3, as far
  // from the blended edges as possible.
  EXPECT_EQ(PixelAt(shown, area.x + 3 * area.width / 4, area.y + 3 * area.height / 4), frontend_test::quarterRgb[3]);
}

}  // namespace
}  // namespace frontend
