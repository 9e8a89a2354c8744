// Speed of the emulated display adapter against a yardstick from the same run: one
// 640 x 480 frame written pixel by pixel through the register sequences the video driver
// uses, and one such frame scanned out as a host takes it, compared with giflib decoding
// a 640 x 480 256-colour picture from memory.

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/pc.h"
#include "ratio_reporter.h"
#include "support/gif_memory_source.h"

namespace {

// The planar frame, the scan-out check and the giflib picture share this size, so their times are
// for equal pixel counts; the unchained frame takes only the height and the chain-4 frame neither.
constexpr int frameWidth = 640, frameHeight = 480;

// Owns a machine and makes it the one the free pc:: calls act on. The destructor body runs before
// machine_ is destroyed, so the current pointer is cleared while its target still exists; a copy
// would leave that pointer on the wrong object, hence no copying.
class CurrentMachine {
 public:
  explicit CurrentMachine(pc::AdapterKind adapter = pc::AdapterKind::vga) : machine_(Config(adapter)) {
    pc::MakeCurrent(&machine_);
  }
  ~CurrentMachine() { pc::MakeCurrent(nullptr); }
  CurrentMachine(const CurrentMachine&) = delete;
  CurrentMachine& operator=(const CurrentMachine&) = delete;

  // A mode below 100h leaves AH at 0, the BIOS function that sets the video mode. It acts on the
  // current machine, so a CurrentMachine must be alive.
  static void SetMode(uint8_t mode) {
    pc::Registers registers;
    registers.ax = mode;
    pc::Int10(registers);
  }

 private:
  static pc::MachineConfig Config(pc::AdapterKind adapter) {
    pc::MachineConfig config;
    config.adapter = adapter;
    return config;
  }
  pc::Machine machine_;
};

// Cheap pattern that varies along both axes, cut to 8 bits: x = 10, y = 2 gives 76 ^ 1 = 77.
uint8_t Colour(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) ^ (x >> 3)); }

void PlanarFrame(benchmark::State& state) {
  CurrentMachine machine;
  CurrentMachine::SetMode(0x12);
  for (auto _ : state) {
    for (int row = 0; row < frameHeight; ++row) {
      for (int x = 0; x < frameWidth; ++x) {
        // Eight pixels share a byte, 80 bytes a row: x = 10 in row 0 is offset 1, mask 20h. The
        // last offset, 38399, fits 16 bits.
        const auto offset = static_cast<uint16_t>(row * 80 + (x >> 3));
        const auto mask = static_cast<uint8_t>(0x80 >> (x & 7));
        // Write mode 2: the low four bits of the byte written are the colour, one bit per plane,
        // and the bit mask selects the pixel.
        pc::Outportb(0x3CE, 0x05);
        pc::Outportb(0x3CF, 0x02);
        pc::Outportb(0x3CE, 0x08);
        pc::Outportb(0x3CF, mask);
        // The seven masked-out pixels are written back from the latches, so without this read they
        // would take whatever an earlier read left there.
        pc::Peekb(0xA000, offset);  // loads the latches
        pc::Pokeb(0xA000, offset, Colour(x, row) & 0x0F);
        // Back to write mode 0 and a full mask after every pixel, so this cost is part of the
        // measured sequence.
        pc::Outportb(0x3CE, 0x05);
        pc::Outportb(0x3CF, 0x00);
        pc::Outportb(0x3CE, 0x08);
        pc::Outportb(0x3CF, 0xFF);
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PlanarFrame)->Unit(benchmark::kMillisecond);

void UnchainedFrame(benchmark::State& state) {
  CurrentMachine machine;
  CurrentMachine::SetMode(0x13);
  // A word write puts the low byte in the index port and the high byte in the data port: sequencer
  // register 4 gets 06h, which turns chain-4 off, then register 2 gets 0Fh, all planes.
  pc::Outport(0x3C4, 0x0604);
  pc::Outport(0x3C4, 0x0F02);
  constexpr int width = 360;
  for (auto _ : state) {
    for (int row = 0; row < frameHeight; ++row) {
      for (int x = 0; x < width; ++x) {
        // The plane is x & 3 and the address advances every four pixels: x = 5 selects plane 1
        // with the word 0202h and lands at offset 1 of its row.
        pc::Outport(0x3C4, static_cast<uint16_t>(((1 << (x & 3)) << 8) + 0x02));
        pc::Pokeb(0xA000, static_cast<uint16_t>(row * (width / 4) + (x >> 2)), Colour(x, row));
      }
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(UnchainedFrame)->Unit(benchmark::kMillisecond);

void Chain4Frame(benchmark::State& state) {
  CurrentMachine machine;
  CurrentMachine::SetMode(0x13);
  std::vector<uint8_t> row(320);
  for (auto _ : state) {
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) row[static_cast<std::size_t>(x)] = Colour(x, y);
      // The last row starts at 63680 and ends at 63999, inside the 64 KB segment.
      pc::Pokeblock(0xA000, static_cast<uint16_t>(y * 320), row.data(), 320);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Chain4Frame)->Unit(benchmark::kMillisecond);

// The Tseng ET4000's 640 x 480 256-colour packed mode, scanned out as palette indices.
void PackedScanOut(benchmark::State& state) {
  CurrentMachine machine(pc::AdapterKind::tseng4);
  CurrentMachine::SetMode(0x2E);
  for (auto _ : state) {
    const pc::ScanOut screen = pc::Current().Scanout(pc::ScanOutPicture::indexed);
    // Another size would make the ratio to the 640 x 480 yardstick meaningless, so the run is
    // reported as an error.
    if (screen.width != frameWidth || screen.height != frameHeight) {
      state.SkipWithError("mode 2Eh is not 640 x 480 here");
      break;
    }
    benchmark::DoNotOptimize(screen.indices.data());
  }
}
BENCHMARK(PackedScanOut)->Unit(benchmark::kMillisecond);

// ---- giflib yardstick -------------------------------------------------------------

struct MemoryStream {
  std::vector<uint8_t> bytes;
};

// giflib takes a return value equal to length as success; UserData is the pointer given to
// EGifOpen.
int WriteToMemory(GifFileType* gif, const GifByteType* data, int length) {
  auto* stream = static_cast<MemoryStream*>(gif->UserData);
  stream->bytes.insert(stream->bytes.end(), data, data + length);
  return length;
}

// A photo-like picture: smooth gradients plus noise, in a 256-colour palette.
std::vector<uint8_t> EncodePhotoLikeGif() {
  // The fixed seed repeats the same noise, so every run decodes the same picture.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> noise(-6, 6);
  std::vector<GifByteType> pixels(static_cast<std::size_t>(frameWidth) * frameHeight);
  for (int y = 0; y < frameHeight; ++y) {
    for (int x = 0; x < frameWidth; ++x) {
      // The waves stay within 128 ± 110 and the noise adds at most 6, so values run from about 12
      // to 244 and the clamp is only a guard.
      const double smooth = 128 + 60 * std::sin(x / 53.0) * std::cos(y / 37.0) + 50 * std::sin((x + y) / 90.0);
      const int value = static_cast<int>(smooth) + noise(random);
      pixels[static_cast<std::size_t>(y) * frameWidth + x] = static_cast<GifByteType>(std::clamp(value, 0, 255));
    }
  }
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[static_cast<std::size_t>(i)] = {static_cast<GifByteType>(i), static_cast<GifByteType>((i * 3) & 255),
                                            static_cast<GifByteType>(255 - i)};
  }
  MemoryStream stream;
  int error = 0;
  GifFileType* gif = EGifOpen(&stream, WriteToMemory, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen failed");
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // giflib needs the screen, then the image descriptor, then the rows; the first failure stops the
  // chain and the row loop.
  bool ok = EGifPutScreenDesc(gif, frameWidth, frameHeight, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, frameWidth, frameHeight, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < frameHeight; ++y) {
    ok = EGifPutLine(gif, pixels.data() + static_cast<std::size_t>(y) * frameWidth, frameWidth) == GIF_OK;
  }
  GifFreeMapObject(map);
  // The close comes first in the condition so that it runs even after a failed write; it also
  // writes the GIF trailer, so the bytes are complete only after it.
  if (EGifCloseFile(gif, &error) != GIF_OK || !ok) throw std::runtime_error("giflib encoding failed");
  return stream.bytes;
}

void GiflibDecode(benchmark::State& state) {
  // Encoded before the loop, so only opening, decoding and closing are timed.
  const std::vector<uint8_t> bytes = EncodePhotoLikeGif();
  for (auto _ : state) {
    // A new source each time starts reading at byte 0 again.
    testing_support::GifMemorySource source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, testing_support::Readgifmemory, &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
      state.SkipWithError("giflib decoding failed");
      break;
    }
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits[0]);
    DGifCloseFile(gif, &error);
  }
  state.counters["gif_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(GiflibDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Every run maps to the one yardstick, so a benchmark filter has to keep GiflibDecode for the
  // ratios to have their base.
  RatioReporter reporter([](const std::string&) { return std::string("GiflibDecode"); });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
