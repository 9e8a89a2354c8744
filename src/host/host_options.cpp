#include "host/host_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "pc/svga/boards.h"

namespace host {
namespace {

constexpr std::array<std::string_view, 11> optionNames{"display",  "adapter", "vram",     "mount",
                                                      "farheap",  "keys",    "snapshot", "mute",
                                                      "graphics", "smooth",  "integer"};
constexpr std::array<std::string_view, 3> graphicsNames{"kitty", "sixel", "blocks"};
constexpr std::array<std::string_view, 4> displayNames{"none", "auto", "terminal", "window"};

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

// Applies one host option; false and a message when it is bad.
bool Apply(std::string_view name, std::optional<std::string_view> value, HostOptions& options, std::string& error) {
  const std::string word = "--" + std::string(name) + (value ? "=" + std::string(*value) : "");
  // Switches: present or not.
  for (auto [switchName, flag] : {std::pair{"mute", &options.mute}, std::pair{"smooth", &options.smooth},
                                  std::pair{"integer", &options.integer}}) {
    if (name != switchName) continue;
    if (value) {
      error = "--" + std::string(name) + " takes no value";
      return false;
    }
    *flag = true;
    return true;
  }
  if (!value) {
    error = "--" + std::string(name) + " needs a value (--" + std::string(name) + "=...)";
    return false;
  }
  if (name == "display") {
    if (std::find(displayNames.begin(), displayNames.end(), *value) != displayNames.end()) {
      options.display = *value;
      return true;
    }
    error = word + ": the display is none, auto, terminal or window";
  } else if (name == "graphics") {
    if (std::find(graphicsNames.begin(), graphicsNames.end(), *value) != graphicsNames.end()) {
      options.graphics = *value;
      return true;
    }
    error = word + ": the terminal's graphics are kitty, sixel or blocks";
  } else if (name == "adapter") {
    if (std::optional<pc::AdapterKind> adapter = AdapterNamed(*value)) {
      options.machine.adapter = *adapter;
      return true;
    }
    error = word + ": unknown adapter; one of";
    for (const pc::BoardSpec& board : pc::Boards()) error += (&board == pc::Boards().data() ? " " : ", ") + std::string(board.name);
  } else if (name == "vram") {
    std::optional<uint32_t> kilobytes = Number(*value);
    if (kilobytes && (*kilobytes == 256 || *kilobytes == 512 || *kilobytes == 1024)) {
      options.machine.videoMemoryKB = *kilobytes;
      return true;
    }
    error = word + ": video memory is 256, 512 or 1024 (KB)";
  } else if (name == "farheap") {
    std::optional<uint32_t> kilobytes = Number(*value);
    if (kilobytes && *kilobytes <= largestFarHeapKB) {
      options.machine.farHeapKB = *kilobytes;
      return true;
    }
    error = word + ": the far heap is 0 to " + std::to_string(largestFarHeapKB) + " (KB)";
  } else if (name == "mount") {
    if (value->size() < 3 || (*value)[1] != ':' || !std::isalpha(static_cast<unsigned char>((*value)[0]))) {
      error = word + ": write --mount=X:HOSTDIR, X a drive letter";
      return false;
    }
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*value)[0])));
    std::string directory(value->substr(2));
    for (const pc::Mount& mount : options.machine.mounts)
      if (mount.letter == letter) {
        error = word + ": drive " + std::string(1, letter) + ": is mounted twice";
        return false;
      }
    if (!IsDirectory(directory)) {
      error = word + ": " + directory + " is not a directory";
      return false;
    }
    options.machine.mounts.push_back({letter, directory});
    return true;
  } else if (name == "keys") {
    std::string reason;
    if (std::optional<KeyScript> script = KeyScript::Parse(*value, reason)) {
      options.keys = std::move(*script);
      return true;
    }
    error = "--keys: " + reason;
  } else if (name == "snapshot") {
    if (!value->empty()) {
      options.snapshotDirectory = *value;
      return true;
    }
    error = "--snapshot needs a directory";
  } else {
    error = word + ": unknown host option";
  }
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
  if (equals != std::string_view::npos) return true;
  for (std::string_view known : optionNames)
    if (name == known) return true;
  return false;
}

}  // namespace

std::optional<pc::AdapterKind> AdapterNamed(std::string_view name) {
  if (const pc::BoardSpec* board = pc::FindBoard(name)) return board->kind;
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
