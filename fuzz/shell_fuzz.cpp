// Fuzz target: the whole program driven through its shell by keys, on two drives of small
// pictures (a plain one, an interlaced one, an animation with transparency, a broken one, a
// long host name, a subdirectory). A fatal error, a Ctrl-Break or a key script used up is
// a valid end (it unwinds here); anything the sanitizers report, a hang or a crash is a
// fault.
//
// The input is a command line, a 00 byte, then the keys, followed by one byte that chooses
// the board; without a 00 byte everything is keys. The command line is split at blanks and
// read by the host's own parse, as velmo reads its arguments: host options, the program's
// options and picture paths (relative to drive C:'s folder, several making a drive of
// their own) in any order; a command line the host refuses ends the input there. Of the
// host options only those that shape the program's words and its memory count: the
// drives, keys, board and files written stay the target's. Printable characters are
// typed as they are, 0D is Enter, 1B Esc, 08 Backspace, 09 Tab; every byte from 80 on is a
// named key (its low six bits choose it), pressed at once when bit 6 is set: the program
// sees it while it draws or waits, not when it next reads a key. Other control bytes are
// skipped. Build with -DVELMO_FUZZ=ON and run as shell_fuzz CORPUS_DIR -dict=fuzz/shell.dict.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "frame/state.h"
#include "fuzz/fuzz_support.h"
#include "host/headless_host.h"
#include "host/host_options.h"
#include "host/picture_argument.h"
#include "host/key_script.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/gif_encoder.h"
#include "support/picture_machine.h"

namespace {

using fuzz_support::Trailer;

constexpr std::string_view namedKeys[] = {
    "Enter", "Esc",  "Tab",  "S-Tab", "Bksp", "Del", "Ins", "Home", "End", "PgUp", "PgDn", "Up",    "Down",
    "Left",  "Right", "F1",  "F2",    "F3",   "F4",  "F5",  "F6",   "F7",  "F8",   "F9",   "F10",   "Break",
};

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  testing_support::WriteHostFile(path, bytes.data(), bytes.size());
}

giftest::Frame Checks(uint16_t width, uint16_t height) {
  giftest::Frame frame;
  frame.width = width;
  frame.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) frame.indices.push_back(static_cast<uint8_t>((x / 3 + y / 3) % 4));
  return frame;
}

// The two drives, written once per process.
std::vector<pc::Mount> Drives() {
  const std::filesystem::path root = fuzz_support::Directory();
  giftest::Picture plain;
  plain.width = 24;
  plain.height = 16;
  plain.globalTable = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  plain.frames = {Checks(24, 16)};
  giftest::Picture laced = plain;
  laced.frames[0].interlaced = true;
  giftest::Picture animation = plain;
  giftest::Frame second = Checks(8, 8);
  second.left = 4;
  second.top = 2;
  second.disposal = 3;
  second.delay = 10;
  second.transparent = true;
  second.localTable = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {128, 128, 128}};
  animation.frames[0].disposal = 2;
  animation.frames.push_back(second);
  std::vector<uint8_t> broken = giftest::EncodeGif(plain);
  broken.resize(broken.size() / 2);

  Write(root / "c" / "A.GIF", giftest::EncodeGif(plain));
  Write(root / "c" / "LACE.GIF", giftest::EncodeGif(laced));
  Write(root / "c" / "TWO.GIF", giftest::EncodeGif(animation));
  Write(root / "c" / "BAD.GIF", broken);
  Write(root / "c" / "holiday picture.gif", giftest::EncodeGif(animation));
  Write(root / "c" / "SUB" / "B.GIF", giftest::EncodeGif(laced));
  Write(root / "d" / "D.GIF", giftest::EncodeGif(plain));
  return {{'C', (root / "c").string()}, {'D', (root / "d").string()}};
}

// The keys as a key script.
std::string ScriptOf(std::span<const uint8_t> keys) {
  std::string script;
  for (uint8_t byte : keys) {
    if (byte >= 0x80) {
      if ((byte & 0x40) != 0) script += "{now}";
      script += "{" + std::string(namedKeys[(byte & 0x3F) % std::size(namedKeys)]) + "}";
    } else if (byte == '{') {
      script += "{{";
    } else if (byte >= 0x20 && byte < 0x7F) {
      script += static_cast<char>(byte);
    } else if (byte == 0x0D) {
      script += "{Enter}";
    } else if (byte == 0x1B) {
      script += "{Esc}";
    } else if (byte == 0x08) {
      script += "{Bksp}";
    } else if (byte == 0x09) {
      script += "{Tab}";
    }
  }
  if (script.ends_with("{now}")) script.resize(script.size() - 5);
  return script;
}

// The command line's words, split at blanks, the program name first.
std::vector<std::string> WordsOf(std::span<const uint8_t> text) {
  std::vector<std::string> words = {"velmo"};
  std::string word;
  for (uint8_t byte : text) {
    if (byte == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += static_cast<char>(byte);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// The program's arguments and the machine's drives as velmo makes them of a command line;
// nullopt when the host refuses it.
std::optional<host::HostOptions> CommandLineOf(std::span<const uint8_t> text, const std::vector<pc::Mount>& drives) {
  const std::vector<std::string> words = WordsOf(text);
  std::vector<const char*> list;
  for (const std::string& word : words) list.push_back(word.c_str());
  list.push_back(nullptr);
  std::string error;
  std::optional<host::HostOptions> options = host::ParseHostOptions(static_cast<int>(words.size()), list.data(), error);
  if (!options || options->request != host::HostOptions::Request::run) return std::nullopt;
  options->machine.mounts = drives;
  options->machine.hostWorkingDirectory = drives.front().hostPath;
  // As if velmo were started in C:'s folder (the process's own directory is the replay's).
  for (size_t index = options->firstPicture; index < options->pictureEnd; ++index)
    if (std::string& path = options->programArguments[index]; !path.starts_with('/'))
      path = drives.front().hostPath + "/" + path;
  host::PictureArgument picture = host::PictureArgument::none;
  if (!host::PreparePictureArgument(*options, picture, error)) return std::nullopt;
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<pc::Mount> drives = Drives();
  Trailer trailer(data, size);
  const auto& boards = fuzz_support::Boards();
  const fuzz_support::Board board = boards[trailer.Take() % boards.size()];
  const std::span<const uint8_t> rest = trailer.Rest();
  const auto separator = std::find(rest.begin(), rest.end(), uint8_t{0});
  const bool hasArguments = separator != rest.end();
  std::optional<host::HostOptions> command = CommandLineOf(
      hasArguments ? rest.first(static_cast<size_t>(separator - rest.begin())) : std::span<const uint8_t>(), drives);
  if (!command) return 0;
  std::vector<std::string>& arguments = command->programArguments;
  const std::span<const uint8_t> keys = hasArguments ? rest.subspan(static_cast<size_t>(separator - rest.begin()) + 1) : rest;

  std::string error;
  std::optional<host::KeyScript> script = host::KeyScript::Parse(ScriptOf(keys), error);
  if (!script) return 0;  // every script made above is well formed; nothing to run otherwise
  host::HeadlessHost host(std::move(*script), "");

  // A fresh machine per input: the shell changes drives and directories, takes far memory
  // for the whole run and may leave a Ctrl-Break pending, none of which must reach the next.
  pc::MachineConfig config = command->machine;
  config.adapter = board.adapter;
  config.videoMemoryKB = board.videoMemoryKB;
  pc::Machine machine(config);
  machine.AttachHost(&host);
  pc::MakeCurrent(&machine);
  pc::SetExitHandler(fuzz_support::Unwind);
  Resetprogramstate();
  std::string output;
  machine.Disk().CaptureOutput(&output);

  std::vector<char*> argumentList;
  for (std::string& argument : arguments) argumentList.push_back(argument.data());
  argumentList.push_back(nullptr);
  try {
    Velmomain(static_cast<int>(arguments.size()), argumentList.data());
  } catch (const fuzz_support::ProgramEnded&) {
  }
  pc::SetExitHandler(nullptr);
  pc::MakeCurrent(nullptr);
  return 0;
}
