// Decoding speed on photo-like pictures from the project's generator and on real-world
// GIFs of the public corpus, beside two established decoders reading the same bytes
// from memory:
//   Decode/...   the raster decoder alone, rows copied out;
//   Giflib/...   the reference decoder, rows copied out;
//   Wuffs/...    the fastest peer decoder, indices out (when it is built);
//   Render/...   decoding and rendering, the screen write a no-op;
//   Display/...  the whole display of the picture on the emulated PC, per mode.
// The run ends with every time as a ratio to Decode of the same input (Giflib / Decode is
// how many times faster the decoder is, Render and Display / Decode what the rest costs)
// and as a ratio to Wuffs of the same input, with the geometric mean over the corpus.
// Before it runs, every input is decoded by the decoder and by giflib: the indices must
// be equal.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#if VELMO_WUFFS
#include "wuffs_yardstick.h"
#endif

namespace {

struct Input {
  std::string name;
  std::vector<uint8_t> bytes;
  uint16_t width, height;             // the logical screen
  int16_t screenWidth, screenHeight;  // the mode that shows it without scaling up
};

// Real-world GIFs of the public corpus that giflib decodes: photos, drawings and
// animations of every size, interlaced and not, code sizes 2 to 8, full tables without a
// clear code, images without an end code.
constexpr const char* corpusFiles[] = {
    "wuffs/harvesters.gif",
    "wuffs/hibiscus.regular.gif",
    "wuffs/hibiscus.primitive.gif",
    "wuffs/gifplayer-muybridge.gif",
    "gdk-pixbuf/ok/1_partyanimsm2.gif",
    "gdk-pixbuf/ok/aero.gif",
    "image-gif/samples/sample_big.gif",
    "image-gif/samples/moon_impact.gif",
    "image-gif/samples/interlaced.gif",
    "pillow/iss634.gif",
    "pillow/chi.gif",
    "pillow/test.colors.gif",
    "libnsgif/data/waves.gif",
    "libgd/bugs/bug000498.gif",
    "giflib/pic/solid2.gif",
    "giflib/pic/welcome2.gif",
    "giflib/pic/fire.gif",
};
constexpr size_t generatedInputs = 6;

std::vector<uint8_t> Readfile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

    const std::filesystem::path corpus = VELMO_GIF_CORPUS;
    for (const char* file : corpusFiles) {
      std::vector<uint8_t> bytes = Readfile(corpus / file);
      if (bytes.size() < 13) {
        std::fprintf(stderr, "no %s in %s: the corpus inputs are left out\n", file, corpus.c_str());
        break;
      }
      const auto width = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
      const auto height = static_cast<uint16_t>(bytes[8] | bytes[9] << 8);
      all.push_back({"corpus." + std::filesystem::path(file).stem().string(), std::move(bytes), width, height, 640,
                     480});
    }
    return all;
  }();
  return inputs;
}

// The decoded logical screen: each image's rows replace what lies under them, clipped to
// the screen.
struct Canvas {
  std::vector<uint8_t> indices;
  uint16_t width = 0, height = 0;

  void Reset(const Input& input) {
    width = input.width;
    height = input.height;
    indices.assign(size_t{width} * height, 0);
  }
  void Put(const uint8_t* row, int left, int y, int count) {
    if (y >= height || left >= width) return;
    std::memcpy(indices.data() + size_t{width} * static_cast<size_t>(y) + static_cast<size_t>(left), row,
                static_cast<size_t>(std::min(count, width - left)));
  }
};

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

  // Opening a file on the emulated PC lists its directory on the host, some 20 us that
  // are not what is measured: with a state, its clock stops meanwhile.
  void Open(size_t input, benchmark::State* state = nullptr) {
    if (state != nullptr) state->PauseTiming();
    testing_support::OpenPictureFile(Filename(input), streamBuffer_, sizeof streamBuffer_);
    if (state != nullptr) state->ResumeTiming();
  }
  void Close(benchmark::State* state = nullptr) {
    if (state != nullptr) state->PauseTiming();
    pc::Fclose(pictureFile);
    pictureFile = nullptr;
    if (state != nullptr) state->ResumeTiming();
  }

 private:
  std::filesystem::path directory_;
  testing_support::EscapeHost host_;
  std::unique_ptr<pc::Machine> machine_;
  char streamBuffer_[pictureBufferSize];
};

Canvas canvas;

void Copyrow(const uint8_t* row, uint16_t left, uint16_t pictureRow, uint16_t width) {
  canvas.Put(row, left, pictureRow, width);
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

// The decoder alone: the whole file, every image's rows copied onto the canvas.
void Decodeinput(Bench& bench, size_t input, benchmark::State* state = nullptr) {
  bench.Open(input, state);
  Readgifheader();
  Readscreendescriptor();
  Decodefile(false);
  bench.Close(state);
}

void Decode(benchmark::State& state, size_t input) {
  Bench bench(pc::AdapterKind::vga);
  canvas.Reset(Inputs()[input]);
  rowHandler = Copyrow;
  for (auto _ : state) {
    Decodeinput(bench, input, &state);
    benchmark::DoNotOptimize(canvas.indices.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(canvas.indices.size()));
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
    bench.Open(input, &state);
    Readgifheader();
    Readscreendescriptor();
    screenWidth = Inputs()[input].screenWidth;
    screenHeight = Inputs()[input].screenHeight;
    Setupgeometry();
    screenHeight = 0;
    Decodefile(true);
    bench.Close(&state);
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
    bench.Open(input, &state);
    VideoType = mode.videoType;
    Showgif();
    bench.Close(&state);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Inputs()[input].width * Inputs()[input].height);
}

// giflib: the whole file, every image's rows onto the canvas. False when giflib fails.
bool Giflibdecode(const Input& in, Canvas& onto) {
  testing_support::GifMemorySource memory{&in.bytes, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&memory, testing_support::Readgifmemory, &error);
  if (file == nullptr) return false;
  std::vector<uint8_t> line;
  bool good = true;
  GifRecordType record;
  do {
    if (DGifGetRecordType(file, &record) != GIF_OK) break;
    if (record == IMAGE_DESC_RECORD_TYPE) {
      good = DGifGetImageDesc(file) == GIF_OK;
      if (!good) break;
      const GifImageDesc& image = file->Image;
      const std::vector<uint16_t> order =
          image.Interlace ? giftest::Interlaceorder(static_cast<uint16_t>(image.Height)) : std::vector<uint16_t>{};
      line.resize(static_cast<size_t>(image.Width));
      for (int row = 0; row < image.Height && good; ++row) {
        good = DGifGetLine(file, line.data(), image.Width) == GIF_OK;
        if (good) {
          onto.Put(line.data(), image.Left, image.Top + (image.Interlace ? order[static_cast<size_t>(row)] : row),
                   image.Width);
        }
      }
    } else if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      DGifGetExtension(file, &code, &extension);
      while (extension != nullptr) DGifGetExtensionNext(file, &extension);
    }
  } while (record != TERMINATE_RECORD_TYPE && good);
  DGifCloseFile(file, &error);
  return good;
}

void Giflib(benchmark::State& state, size_t input) {
  Canvas onto;
  onto.Reset(Inputs()[input]);
  for (auto _ : state) {
    Giflibdecode(Inputs()[input], onto);
    benchmark::DoNotOptimize(onto.indices.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(onto.indices.size()));
}

#if VELMO_WUFFS
void Wuffs(benchmark::State& state, size_t input) {
  WuffsYardstick wuffs;
  const Input& in = Inputs()[input];
  for (auto _ : state) {
    if (wuffs.Decode(in.bytes.data(), in.bytes.size()) < 0) {
      state.SkipWithError("Wuffs rejects the file");
      break;
    }
    benchmark::DoNotOptimize(wuffs.Indices());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * in.width * in.height);
}
#endif

// The decoder's indices against giflib's on every input; false on the first difference.
bool Indicesagree() {
  Bench bench(pc::AdapterKind::vga);
  rowHandler = Copyrow;
  bool agree = true;
  for (size_t i = 0; i < Inputs().size(); ++i) {
    const Input& in = Inputs()[i];
    Canvas reference;
    reference.Reset(in);
    const bool whole = Giflibdecode(in, reference);
    canvas.Reset(in);
    Decodeinput(bench, i);
    if (canvas.indices != reference.indices) {
      const auto at = std::mismatch(canvas.indices.begin(), canvas.indices.end(), reference.indices.begin());
      const auto offset = static_cast<size_t>(at.first - canvas.indices.begin());
      std::fprintf(stderr, "%s: the decoder's indices differ from giflib's from row %zu, column %zu%s\n",
                   in.name.c_str(), offset / in.width, offset % in.width, whole ? "" : " (giflib reports an error)");
      agree = false;
    }
  }
  rowHandler = Renderscanline;
  return agree;
}

void Register() {
  for (size_t i = 0; i < Inputs().size(); ++i) {
    const std::string name = Inputs()[i].name;
    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), Decode, i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Giflib/" + name).c_str(), Giflib, i)->Unit(benchmark::kMillisecond);
#if VELMO_WUFFS
    benchmark::RegisterBenchmark(("Wuffs/" + name).c_str(), Wuffs, i)->Unit(benchmark::kMillisecond);
#endif
    if (i < generatedInputs) {
      benchmark::RegisterBenchmark(("Render/" + name).c_str(), Render, i)->Unit(benchmark::kMillisecond);
    }
  }
  const std::pair<const char*, Mode> modes[] = {{"ega", {pc::AdapterKind::ega, EGA}},
                                                {"vga16", {pc::AdapterKind::vga, VGA16}},
                                                {"vga256", {pc::AdapterKind::vga, VGA256}},
                                                {"vga256x", {pc::AdapterKind::vga, VGA256X}},
                                                {"svga", {pc::AdapterKind::tseng4, SVGA}}};
  for (size_t i : {size_t{0}, size_t{1}, size_t{4}}) {
    for (const auto& [modeName, mode] : modes) {
      benchmark::RegisterBenchmark(("Display/" + Inputs()[i].name + "/" + modeName).c_str(), Display, i, mode)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// The input a run name measures: its second part.
std::string Inputof(const std::string& name) {
  const auto slash = name.find('/');
  if (slash == std::string::npos) return "";
  const auto end = name.find('/', slash + 1);
  return name.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}

// The corpus files are also summed up as one group.
std::string Groupof(const std::string& name) {
  const std::string input = Inputof(name);
  return input.starts_with("corpus.") ? name.substr(0, name.find('/')) + "/corpus" : "";
}

}  // namespace

int main(int argumentCount, char** arguments) {
  benchmark::Initialize(&argumentCount, arguments);
  if (!Indicesagree()) return 1;
  Register();
  RatioReporter reporter({
      {"the decoder alone", [](const std::string& name) { return "Decode/" + Inputof(name); }},
#if VELMO_WUFFS
      {"Wuffs", [](const std::string& name) { return "Wuffs/" + Inputof(name); }},
#endif
  }, Groupof);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
