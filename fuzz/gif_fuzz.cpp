// Fuzz target: the input bytes as a picture file, shown by the display flow on the
// emulated PC. A fatal error is a valid outcome (it unwinds here); anything the
// sanitizers report, a hang or a crash is a fault. With clang: build the target gif_fuzz
// and run it as gif_fuzz CORPUS_DIR -dict=fuzz/gif.dict.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "frame/settings.h"
#include "gif/display.h"
#include "gif/lzw.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "support/picture_machine.h"

namespace {

struct ProgramEnded {};
[[noreturn]] void Unwind(int) { throw ProgramEnded{}; }

const std::filesystem::path& Directory() {
  static const std::filesystem::path directory = [] {
    auto path = std::filesystem::temp_directory_path() / ("velmo-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return directory;
}

// The display family to run in, chosen by the input's first byte so that every mode is
// reached.
struct Display {
  pc::AdapterKind adapter;
  int16_t videoType;
};
Display Choosedisplay(const uint8_t* data, size_t size) {
  static constexpr Display displays[] = {{pc::AdapterKind::ega, EGA},         {pc::AdapterKind::vga, VGA16},
                                         {pc::AdapterKind::vga, VGA256},      {pc::AdapterKind::vga, VGA256X},
                                         {pc::AdapterKind::tseng4, SVGA},     {pc::AdapterKind::tseng4, AUTODETECT}};
  return displays[size == 0 ? 0 : data[0] % (sizeof displays / sizeof displays[0])];
}

// One machine per adapter for the whole run: building one costs far more than showing a
// small input. Every program global is reset per input; the machine keeps only its mode,
// which each picture sets again.
pc::Machine& Machinewith(pc::AdapterKind adapter) {
  static testing_support::EscapeHost host;
  static std::map<pc::AdapterKind, std::unique_ptr<pc::Machine>> machines;
  std::unique_ptr<pc::Machine>& machine = machines[adapter];
  if (machine == nullptr) machine = testing_support::MakePictureMachine(adapter, Directory(), host);
  return *machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  testing_support::WriteHostFile(Directory() / "VELMOF.GIF", data, size);

  const Display display = Choosedisplay(data, size);
  pc::Machine& machine = Machinewith(display.adapter);
  pc::SetExitHandler(Unwind);
  testing_support::StartPictureProgram(machine);

  static char streamBuffer[pictureBufferSize];
  if (testing_support::OpenPictureFile("VELMOF.GIF", streamBuffer, sizeof streamBuffer) != nullptr) {
    VideoType = display.videoType;
    try {
      Showgif();
    } catch (const ProgramEnded&) {
      // The program would end here; the machine goes on, so give back what the image held.
      for (void* block : {static_cast<void*>(rowBuffer), static_cast<void*>(interleaveTable),
                          static_cast<void*>(saveArea), static_cast<void*>(codeTable)}) {
        pc::Farfree(block);
      }
    }
    if (pictureFile != nullptr) pc::Fclose(pictureFile);
    pictureFile = nullptr;
  }
  while (pc::Kbhit()) pc::Getch();  // nothing left over for the next input
  pc::SetExitHandler(nullptr);
  pc::MakeCurrent(nullptr);
  return 0;
}
