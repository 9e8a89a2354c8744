// What it costs to put one 640 x 480 x 256 screen on a terminal: as a sixel image, as a
// kitty image, as half blocks, and while a picture is decoded (the screen shown again after
// each tenth of its rows). libsixel's encoder of the same screen, from its 256 palette
// entries and indices, is the yardstick; with the whole of its own work (choosing the
// palette from the RGB pixels) it is shown too.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/terminal/pixel_protocols.h"
#include "host/terminal/terminal_screen.h"
#include "ratio_reporter.h"
#include "support/photo.h"

#ifdef VELMO_LIBSIXEL
#include <sixel.h>
#endif

namespace {

using frontend::Capabilities;
using frontend::Graphics;
using frontend::TerminalScreen;
using frontend::TerminalSize;

constexpr int width = 640, height = 480;

struct Screen {
  std::vector<uint8_t> indices;
  giftest::Palette palette;
  pc::ScanOut scanOut;
};

const Screen& Photo() {
  static const Screen screen = [] {
    Screen made{giftest::Photolike(width, height, 8), giftest::Sunsetpalette(8), {}};
    made.scanOut.width = width;
    made.scanOut.height = height;
    for (uint8_t index : made.indices) {
      const giftest::Rgb colour = made.palette[index];
      made.scanOut.rgb.insert(made.scanOut.rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return made;
  }();
  return screen;
}

// A terminal of 9 x 18 cells in which the picture takes 640 x 480 pixels of 4:3 area.
constexpr TerminalSize terminal{90, 28, 810, 504};

Capabilities For(Graphics graphics) {
  Capabilities capabilities;
  capabilities.graphics = graphics;
  capabilities.depth = frontend::ColourDepth::direct;
  capabilities.cellWidthPx = 9;
  capabilities.cellHeightPx = 18;
  return capabilities;
}

void Sixel(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) bytes = frontend::SixelImage(Photo().scanOut, width, height).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Sixel)->Unit(benchmark::kMillisecond);

void Kitty(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) bytes = frontend::KittyImage(Photo().scanOut, 71, 26).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(Kitty)->Unit(benchmark::kMillisecond);

// A whole frame: the screen drawn anew on the terminal by the chosen protocol.
void Frame(benchmark::State& state, Graphics graphics) {
  TerminalScreen screen(For(graphics));
  size_t bytes = 0;
  for (auto _ : state) {
    screen.Invalidate();
    bytes = screen.Frame(Photo().scanOut, terminal).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(Frame, Blocks, Graphics::blocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, Sixel, Graphics::sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Frame, Kitty, Graphics::kitty)->Unit(benchmark::kMillisecond);

// Decoding shows the rows so far now and then: ten frames, each with a tenth more rows.
void Progressive(benchmark::State& state, Graphics graphics) {
  const pc::ScanOut& whole = Photo().scanOut;
  std::vector<pc::ScanOut> steps;
  for (int step = 1; step <= 10; ++step) {
    pc::ScanOut partial = whole;
    std::fill(partial.rgb.begin() + static_cast<ptrdiff_t>(whole.rgb.size() * static_cast<size_t>(step) / 10),
              partial.rgb.end(), 0);
    steps.push_back(std::move(partial));
  }
  TerminalScreen screen(For(graphics));
  size_t bytes = 0;
  for (auto _ : state) {
    screen.Invalidate();
    bytes = 0;
    for (const pc::ScanOut& step : steps) bytes += screen.Frame(step, terminal).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(Progressive, Blocks, Graphics::blocks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Progressive, Sixel, Graphics::sixel)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Progressive, Kitty, Graphics::kitty)->Unit(benchmark::kMillisecond);

#ifdef VELMO_LIBSIXEL
int Collect(char* data, int size, void* sink) {
  static_cast<std::string*>(sink)->append(data, static_cast<size_t>(size));
  return size;
}

// libsixel from the palette and the indices: its encoder alone.
void LibsixelPalette(benchmark::State& state) {
  std::vector<uint8_t> palette;
  for (const giftest::Rgb& colour : Photo().palette) palette.insert(palette.end(), {colour.red, colour.green, colour.blue});
  std::vector<uint8_t> indices = Photo().indices;
  std::string out;
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Collect, &out, nullptr)) ||
      SIXEL_FAILED(sixel_dither_new(&dither, 256, nullptr))) {
    state.SkipWithError("libsixel would not start");
    return;
  }
  sixel_dither_set_palette(dither, palette.data());
  sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    sixel_encode(indices.data(), width, height, 8, dither, output);
    bytes = out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  sixel_dither_unref(dither);
  sixel_output_unref(output);
}
BENCHMARK(LibsixelPalette)->Unit(benchmark::kMillisecond);

// libsixel from the RGB pixels, choosing its 256 colours first, as a program without the
// palette would use it.
void LibsixelRgb(benchmark::State& state) {
  std::vector<uint8_t> rgb = Photo().scanOut.rgb;
  std::string out;
  sixel_output_t* output = nullptr;
  if (SIXEL_FAILED(sixel_output_new(&output, Collect, &out, nullptr))) {
    state.SkipWithError("libsixel would not start");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    sixel_dither_t* dither = nullptr;
    sixel_dither_new(&dither, 256, nullptr);
    sixel_dither_initialize(dither, rgb.data(), width, height, SIXEL_PIXELFORMAT_RGB888, SIXEL_LARGE_AUTO,
                            SIXEL_REP_AUTO, SIXEL_QUALITY_AUTO);
    sixel_encode(rgb.data(), width, height, 8, dither, output);
    sixel_dither_unref(dither);
    bytes = out.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  sixel_output_unref(output);
}
BENCHMARK(LibsixelRgb)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#ifdef VELMO_LIBSIXEL
  RatioReporter reporter([](const std::string&) { return std::string("LibsixelPalette"); });
#else
  RatioReporter reporter([](const std::string&) { return std::string("Sixel"); });
#endif
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
