#include "host/host_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "pc/svga/boards.h"

namespace host {
namespace {

constexpr std::array<std::string_view, 3> graphicsNames{"kitty", "sixel", "blocks"};

// Conventional memory is 640 KB; DOS and the program take some of it.
constexpr uint32_t largestFarHeapKB = 640;

std::optional<uint32_t> Number(std::string_view text) {
  uint32_t value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Each Set function applies the value of its option (switches ignore it); false and the
// reason, which follows "--name=value: ", when the value is bad.

// The names are those of the display table (display.h), checked where the displays are.
bool SetDisplay(std::string_view value, HostOptions& options, std::string&) {
  options.display = value;
  options.displayNamed = true;
  return true;
}

bool SetAdapter(std::string_view value, HostOptions& options, std::string& error) {
  if (std::optional<pc::AdapterKind> adapter = AdapterNamed(value)) {
    options.machine.adapter = *adapter;
    return true;
  }
  error = "unknown adapter; one of";
  for (const pc::BoardInfo& board : pc::Boards()) error += (&board == pc::Boards().data() ? " " : ", ") + std::string(board.name);
  return false;
}

bool SetVideoMemory(std::string_view value, HostOptions& options, std::string& error) {
  std::optional<uint32_t> kilobytes = Number(value);
  if (kilobytes && (*kilobytes == 256 || *kilobytes == 512 || *kilobytes == 1024)) {
    options.machine.videoMemoryKB = *kilobytes;
    return true;
  }
  error = "video memory is 256, 512 or 1024 (KB)";
  return false;
}

bool SetMount(std::string_view value, HostOptions& options, std::string& error) {
  if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = "write --mount=X:HOSTDIR, X a drive letter";
    return false;
  }
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  std::string directory(value.substr(2));
  for (const pc::Mount& mount : options.machine.mounts)
    if (mount.letter == letter) {
      error = "drive " + std::string(1, letter) + ": is mounted twice";
      return false;
    }
  if (!IsDirectory(directory)) {
    error = directory + " is not a directory";
    return false;
  }
  options.machine.mounts.push_back({letter, directory});
  return true;
}

bool SetFarHeap(std::string_view value, HostOptions& options, std::string& error) {
  std::optional<uint32_t> kilobytes = Number(value);
  if (kilobytes && *kilobytes <= largestFarHeapKB) {
    options.machine.farHeapKB = *kilobytes;
    return true;
  }
  error = "the far heap is 0 to " + std::to_string(largestFarHeapKB) + " (KB)";
  return false;
}

bool SetKeys(std::string_view value, HostOptions& options, std::string& error) {
  std::optional<KeyScript> script = KeyScript::Parse(value, error);
  if (script) options.keys = std::move(*script);
  return script.has_value();
}

bool SetSnapshot(std::string_view value, HostOptions& options, std::string& error) {
  options.snapshotDirectory = value;
  if (value.empty()) error = "a directory is needed";
  return !value.empty();
}

bool SetExport(std::string_view value, HostOptions& options, std::string& error) {
  options.exportPath = value;
  if (value.empty()) error = "a file is needed (FILE.png or FILE.gif)";
  return !value.empty();
}

bool SetGraphics(std::string_view value, HostOptions& options, std::string& error) {
  if (std::find(graphicsNames.begin(), graphicsNames.end(), value) != graphicsNames.end()) {
    options.graphics = value;
    return true;
  }
  error = "the terminal's graphics are kitty, sixel or blocks";
  return false;
}

template <bool HostOptions::*flag>
bool SetSwitch(std::string_view, HostOptions& options, std::string&) {
  options.*flag = true;
  return true;
}

template <HostOptions::Request request>
bool SetRequest(std::string_view, HostOptions& options, std::string&) {
  options.request = request;
  return true;
}

// The host options, in the order --help lists them.
constexpr HostOption hostOptions[] = {
    {"display", "NAME", "where the screen goes (the displays below)", SetDisplay},
    {"adapter", "NAME", "ega, vga or a super-VGA board (default tseng4)", SetAdapter},
    {"vram", "256|512|1024", "video memory in KB (default: the board's own)", SetVideoMemory},
    {"mount", "X:HOSTDIR", "a host directory as drive X: (default C: = /)", SetMount},
    {"farheap", "KB", "far heap DOS leaves, 0 to 640 (default 400)", SetFarHeap},
    {"keys", "SCRIPT", "keys to type, e.g. '-m SUNSET.GIF{Enter}{Esc}'", SetKeys},
    {"snapshot", "DIR", "each key wait's screen to DIR/0001.png, ...", SetSnapshot},
    {"export", "FILE", "headless: the picture to FILE.png or FILE.gif", SetExport},
    {"graphics", "kitty|sixel|blocks", "how the terminal shows pictures", SetGraphics},
    {"mute", "", "no sound", SetSwitch<&HostOptions::mute>},
    {"smooth", "", "the window scales with a filter all the way", SetSwitch<&HostOptions::smooth>},
    {"integer", "", "the window scales in whole multiples only", SetSwitch<&HostOptions::integer>},
    {"help", "", "this text", SetRequest<HostOptions::Request::help>},
    {"version", "", "the program's name and version", SetRequest<HostOptions::Request::version>},
};

}  // namespace

std::span<const HostOption> HostOptionTable() { return hostOptions; }

namespace {

const HostOption* FindOption(std::string_view name) {
  for (const HostOption& option : hostOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// Applies one host option word; false and a message when it is bad.
bool Apply(std::string_view name, std::optional<std::string_view> value, HostOptions& options, std::string& error) {
  const std::string word = "--" + std::string(name);
  const HostOption* option = FindOption(name);
  if (option == nullptr) {
    error = word + "=" + std::string(value.value_or("")) + ": unknown host option";
    return false;
  }
  if (option->value.empty() == value.has_value()) {
    error = word + (value ? " takes no value" : " needs a value (" + word + "=" + std::string(option->value) + ")");
    return false;
  }
  std::string reason;
  if (option->set(value.value_or(""), options, reason)) return true;
  error = word + (value ? "=" + std::string(*value) : "") + ": " + reason;
  return false;
}

// "--name" or "--name=value" with a name of letters only: a host option word.
bool IsOptionWord(std::string_view word) {
  if (!word.starts_with("--") || word.size() < 3) return false;
  size_t equals = word.find('=');
  std::string_view name = word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return equals != std::string_view::npos || FindOption(name) != nullptr;
}

}  // namespace

std::optional<pc::AdapterKind> AdapterNamed(std::string_view name) {
  if (const pc::BoardInfo* board = pc::FindBoard(name)) return board->kind;
  return std::nullopt;
}

std::optional<HostOptions> ParseHostOptions(int argumentCount, const char* const* arguments, std::string& error) {
  HostOptions options;
  options.programArguments.emplace_back(argumentCount > 0 ? arguments[0] : "velmo");
  int index = 1;
  for (; index < argumentCount && IsOptionWord(arguments[index]); ++index) {
    std::string_view word = std::string_view(arguments[index]).substr(2);
    size_t equals = word.find('=');
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) value = word.substr(equals + 1);
    if (!Apply(word.substr(0, equals), value, options, error)) return std::nullopt;
    if (options.request != HostOptions::Request::run) return options;
  }
  // --vram and --adapter may come in either order.
  error = pc::VideoMemoryProblem(options.machine.adapter, options.machine.videoMemoryKB);
  if (!error.empty()) {
    error = "--vram=" + std::to_string(options.machine.videoMemoryKB) + ": " + error;
    return std::nullopt;
  }
  for (; index < argumentCount; ++index) options.programArguments.emplace_back(arguments[index]);
  return options;
}

}  // namespace host
