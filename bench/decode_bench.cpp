// Decoding speed on photo-like pictures from the project's generator, beside an
// established decoder reading the same bytes from memory:
//   Decode/...   the raster decoder alone, rows copied out;
//   Giflib/...   the reference decoder, rows copied out;
//   Render/...   decoding and rendering, the screen write a no-op;
//   Display/...  the whole display of the picture on the emulated PC, per mode.
// The run ends with every time as a ratio to Decode of the same input: Giflib / Decode
// is how many times faster the decoder is, Render and Display / Decode what the rest costs.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "colour/adjust.h"
#include "colour/palette.h"
#include "colour/render.h"
#include "colour/tables.h"
#include "frame/settings.h"
#include "gif/display.h"
#include "gif/geometry.h"
#include "gif/lzw.h"
#include "gif/stream.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "ratio_reporter.h"
#include "shell/command.h"
#include "support/gif_encoder.h"
#include "support/gif_memory_source.h"
#include "support/photo.h"
#include "support/picture_machine.h"
#include "video/driver.h"

namespace {

struct Input {
  const char* name;
  std::vector<uint8_t> bytes;
  uint16_t width, height;
  int16_t screenWidth, screenHeight;  // the mode that shows it without scaling up
};

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> all;
    const auto add = [&](const char* name, const giftest::Picture& picture) {
      const bool small = picture.width <= 320 && picture.height <= 200;
      all.push_back({name, giftest::EncodeGif(picture), picture.width, picture.height,
                     static_cast<int16_t>(small ? 320 : 640), static_cast<int16_t>(small ? 200 : 480)});
    };
    add("photo640x480x256", giftest::Photopicture(640, 480, 8));
    add("photo640x480x16", giftest::Photopicture(640, 480, 4));
    add("photo1920x1080x256", giftest::Photopicture(1920, 1080, 8));
    add("interlaced640x480x256", giftest::Photopicture(640, 480, 8, true));
    add("animation50x320x200", giftest::Animation(320, 200, 50, 0));
    giftest::Picture flat = giftest::Photopicture(640, 480, 8);
    flat.frames[0].indices = giftest::Flatcolour(640, 480, 77);
    add("flat640x480", flat);
    return all;
  }();
  return inputs;
}

// One machine per adapter with the inputs as files on drive C:.
class Bench {
 public:
  explicit Bench(pc::AdapterKind adapter) {
    directory_ = std::filesystem::temp_directory_path() / ("velmo-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    for (size_t i = 0; i < Inputs().size(); ++i) {
      testing_support::WriteHostFile(directory_ / Filename(i), Inputs()[i].bytes.data(), Inputs()[i].bytes.size());
    }
    machine_ = testing_support::MakePictureMachine(adapter, directory_, host_);
    testing_support::StartPictureProgram(*machine_);
  }
  ~Bench() {
    pc::MakeCurrent(nullptr);
    machine_.reset();
    std::filesystem::remove_all(directory_);
  }

  static std::string Filename(size_t input) { return "VELMO" + std::to_string(input) + ".GIF"; }

  void Open(size_t input) { testing_support::OpenPictureFile(Filename(input), streamBuffer_, sizeof streamBuffer_); }
  void Close() {
    pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }

 private:
  std::filesystem::path directory_;
  testing_support::EscapeHost host_;
  std::unique_ptr<pc::Machine> machine_;
  char streamBuffer_[pictureBufferSize];
};

std::vector<uint8_t> canvas;  // the decoded logical screen
uint16_t canvasWidth = 0;

void Copyrow(const uint8_t* row, uint16_t left, uint16_t pictureRow, uint16_t width) {
  std::memcpy(canvas.data() + static_cast<size_t>(pictureRow) * canvasWidth + left, row, width);
}

void Visible(const uint16_t* map, int first, int last, uint16_t low, uint16_t high, int16_t& from, int16_t& to) {
  while (first <= last && map[first] < low) ++first;
  while (last >= first && map[last] > high) --last;
  from = static_cast<int16_t>(first);
  to = static_cast<int16_t>(last);
}

// The block loop of the display flow without the display: each image decoded with its
// rows going to rowHandler. With render, the visible range is set first, as the display
// flow sets it.
void Decodefile(bool render) {
  for (;;) {
    const int introducer = Readbyte();
    if (introducer == 0x21) {
      Readextension();
    } else if (introducer == 0x2C) {
      Readimagedescriptor();
      const GifImage& image = gifImage;
      if (render) {
        const DisplayGeometry& g = displayGeometry;
        Visible(g.rowMap, g.displayTop, g.displayBottom, image.imageTop, image.imageBottom, visibleTop, visibleBottom);
        Visible(g.columnMap, g.displayLeft, g.displayRight, image.imageLeft, image.imageRight, visibleLeft, visibleRight);
      }
      testing_support::Decodeimage(image.imageWidth, image.imageHeight, image.interlaced);
    } else if (introducer != 0) {
      return;
    }
  }
}

void Decode(benchmark::State& state, size_t input) {
  Bench bench(pc::AdapterKind::vga);
  canvasWidth = Inputs()[input].width;
  canvas.assign(static_cast<size_t>(canvasWidth) * Inputs()[input].height, 0);
  rowHandler = Copyrow;
  for (auto _ : state) {
    bench.Open(input);
    Readgifheader();
    Readscreendescriptor();
    Decodefile(false);
    bench.Close();
    benchmark::DoNotOptimize(canvas.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(canvas.size()));
}

// Rendering on the picture-colour way, without the screen: after the geometry is set up,
// a screen height of 0 makes every row write return at once.
void Render(benchmark::State& state, size_t input) {
  Bench bench(pc::AdapterKind::vga);
  rowHandler = Renderscanline;
  VideoType = VGA256;
  fixedPalette = 0;
  for (int i = 0; i < 256; ++i) colorRemap[i] = static_cast<uint8_t>(i);
  for (auto _ : state) {
    bench.Open(input);
    Readgifheader();
    Readscreendescriptor();
    screenWidth = Inputs()[input].screenWidth;
    screenHeight = Inputs()[input].screenHeight;
    Setupgeometry();
    screenHeight = 0;
    Decodefile(true);
    bench.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Inputs()[input].width * Inputs()[input].height);
}

struct Mode {
  pc::AdapterKind adapter;
  int16_t videoType;
};

void Display(benchmark::State& state, size_t input, Mode mode) {
  Bench bench(mode.adapter);
  for (auto _ : state) {
    bench.Open(input);
    VideoType = mode.videoType;
    Showgif();
    bench.Close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Inputs()[input].width * Inputs()[input].height);
}

void Giflib(benchmark::State& state, size_t input) {
  const Input& in = Inputs()[input];
  std::vector<uint8_t> output(static_cast<size_t>(in.width) * in.height);
  const std::vector<uint16_t> interlaced = giftest::Interlaceorder(in.height);
  for (auto _ : state) {
    testing_support::GifMemorySource memory{&in.bytes, 0};
    int error = 0;
    GifFileType* file = DGifOpen(&memory, testing_support::Readgifmemory, &error);
    GifRecordType record;
    do {
      DGifGetRecordType(file, &record);
      if (record == IMAGE_DESC_RECORD_TYPE) {
        DGifGetImageDesc(file);
        const GifImageDesc& image = file->Image;
        const std::vector<uint16_t> order =
            image.Interlace ? giftest::Interlaceorder(static_cast<uint16_t>(image.Height)) : std::vector<uint16_t>{};
        for (int row = 0; row < image.Height; ++row) {
          const int y = image.Top + (image.Interlace ? order[static_cast<size_t>(row)] : row);
          DGifGetLine(file, output.data() + static_cast<size_t>(y) * in.width + static_cast<size_t>(image.Left),
                      image.Width);
        }
      } else if (record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* extension = nullptr;
        DGifGetExtension(file, &code, &extension);
        while (extension != nullptr) DGifGetExtensionNext(file, &extension);
      }
    } while (record != TERMINATE_RECORD_TYPE);
    DGifCloseFile(file, &error);
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(output.size()));
}

void Register() {
  for (size_t i = 0; i < Inputs().size(); ++i) {
    const std::string name = Inputs()[i].name;
    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), Decode, i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Giflib/" + name).c_str(), Giflib, i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Render/" + name).c_str(), Render, i)->Unit(benchmark::kMillisecond);
  }
  const std::pair<const char*, Mode> modes[] = {{"ega", {pc::AdapterKind::ega, EGA}},
                                                {"vga16", {pc::AdapterKind::vga, VGA16}},
                                                {"vga256", {pc::AdapterKind::vga, VGA256}},
                                                {"vga256x", {pc::AdapterKind::vga, VGA256X}},
                                                {"svga", {pc::AdapterKind::tseng4, SVGA}}};
  for (size_t i : {size_t{0}, size_t{1}}) {
    for (const auto& [modeName, mode] : modes) {
      benchmark::RegisterBenchmark(("Display/" + std::string(Inputs()[i].name) + "/" + modeName).c_str(), Display, i,
                                   mode)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// Giflib, Render and Display runs against the decoder alone on the same input.
std::string Yardstick(const std::string& name) {
  const auto slash = name.find('/');
  if (slash == std::string::npos) return "";
  const auto end = name.find('/', slash + 1);
  return "Decode/" + name.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}

}  // namespace

int main(int argumentCount, char** arguments) {
  Register();
  benchmark::Initialize(&argumentCount, arguments);
  RatioReporter reporter(Yardstick);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
