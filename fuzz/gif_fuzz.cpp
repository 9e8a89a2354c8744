// Fuzz target: a picture file shown by the display flow on the emulated PC, on every
// board with every display memory size, in every video mode, with effect options. A fatal
// error is a valid outcome (it unwinds here); anything the sanitizers report, a hang or a
// crash is a fault.
//
// The input is the picture followed by its set-up, read from the end and stripped before
// the picture is written (a picture's own bytes all begin "GIF", so they cannot choose):
//   picture | option pairs | pair count | video mode | board
// Each option pair is a letter of the option string and a value byte. Build with
// -DVELMO_FUZZ=ON and run as gif_fuzz CORPUS_DIR -dict=fuzz/gif.dict (see `make fuzz`).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frame/options.h"
#include "frame/settings.h"
#include "fuzz/fuzz_support.h"
#include "gif/display.h"
#include "gif/lzw.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "support/picture_machine.h"

namespace {

using fuzz_support::Trailer;

constexpr const char* pictureFileName = "VELMOF.GIF";
constexpr uint8_t mostOptionPairs = 8;

// The option string's letters, and which of them take a value.
struct OptionLetter {
  char letter;
  bool takesValue;
};
const std::vector<OptionLetter>& OptionLetters() {
  static const std::vector<OptionLetter> letters = [] {
    std::vector<OptionLetter> all;
    for (const char* c = optionString; *c != '\0'; ++c)
      if (*c != ':') all.push_back({*c, c[1] == ':'});
    return all;
  }();
  return letters;
}

// One option as typed: the letter byte's low bit scales the value, so that both the small
// counts (posterize, dither) and the wide ranges (offsets, scale) are reached.
void AddOption(uint8_t letterByte, uint8_t valueByte, std::vector<std::string>& words) {
  const OptionLetter& option = OptionLetters()[(letterByte >> 1) % OptionLetters().size()];
  words.push_back(std::string("-") + option.letter);
  if (!option.takesValue) return;
  const int value = static_cast<int8_t>(valueByte) * ((letterByte & 1) != 0 ? 5 : 1);
  switch (option.letter) {
    case 'a':
    case 'g': {
      char real[16];
      std::snprintf(real, sizeof real, "%.3f", value / 32.0);
      words.emplace_back(real);
      break;
    }
    case 'v':
      words.push_back(fuzz_support::VideoModeNames()[valueByte % fuzz_support::VideoModeNames().size()]);
      break;
    default:
      words.push_back(std::to_string(value));
  }
}

// Whatever the image held when the program ended inside it goes back to the far heap,
// since the machine goes on.
void FreeImageMemory() {
  for (void* block : {static_cast<void*>(rowBuffer), static_cast<void*>(interleaveTable),
                      static_cast<void*>(saveArea), static_cast<void*>(codeTable)}) {
    pc::Farfree(block);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Trailer trailer(data, size);
  const auto& boards = fuzz_support::Boards();
  const fuzz_support::Board board = boards[trailer.Take() % boards.size()];
  const size_t videoMode = trailer.Take() % fuzz_support::VideoModeChoices();
  const int pairs = trailer.Take() % (mostOptionPairs + 1);
  std::vector<uint8_t> optionBytes;
  for (int i = 0; i < 2 * pairs; ++i) optionBytes.push_back(trailer.Take());

  std::vector<std::string> words = {"velmo"};
  for (size_t i = 0; i + 1 < optionBytes.size(); i += 2) AddOption(optionBytes[i], optionBytes[i + 1], words);
  words.emplace_back(pictureFileName);
  std::vector<const char*> wordList;
  for (const std::string& word : words) wordList.push_back(word.c_str());
  wordList.push_back(nullptr);

  const std::span<const uint8_t> picture = trailer.Rest();
  testing_support::WriteHostFile(fuzz_support::Directory() / pictureFileName, picture.data(), picture.size());

  static testing_support::EscapeHost host;
  pc::Machine& machine = fuzz_support::MachineFor(board, fuzz_support::Directory(), host);
  pc::SetExitHandler(fuzz_support::Unwind);
  testing_support::StartPictureProgram(machine);

  static char streamBuffer[pictureBufferSize];
  try {
    if (videoMode < fuzz_support::VideoModeNames().size()) {
      Selectvideomode(fuzz_support::VideoModeNames()[videoMode].c_str());
    }
    if (Parseoptions(static_cast<int>(words.size()), wordList.data()) == 0 &&
        testing_support::OpenPictureFile(pictureFileName, streamBuffer, sizeof streamBuffer) != nullptr) {
      Showgif();
    }
  } catch (const fuzz_support::ProgramEnded&) {
    FreeImageMemory();
  }
  if (pictureFile != nullptr) pc::Fclose(pictureFile);
  pictureFile = nullptr;
  while (pc::Kbhit()) pc::Getch();  // nothing left over for the next input
  pc::SetExitHandler(nullptr);
  pc::MakeCurrent(nullptr);
  return 0;
}
