/*
 * Turns the command line into HostOptions and rebuilds the word list that the emulated program
 * gets. ParseHostOptions takes the words one by one from Words and sorts them into host options,
 * options of the program, pictures and words after a bare "--". Host options are looked up in one
 * table, whose Set functions check and store the values; the program's options are tried on the
 * program's own scanner, so that a bad one is reported here. The first bad word ends the parse
 * with a message.
 */
#include "host/host_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

#include "frame/options.h"
#include "host/quoting.h"
#include "pc/svga/boards.h"

namespace host {
namespace {

constexpr std::array<std::string_view, 3> graphicsNames{"kitty", "sixel", "blocks"};

// Conventional memory is 640 KB; DOS and the program take some of it.
constexpr uint32_t largestFarHeapKB = 640;

// The whole text must be decimal digits: from_chars takes no plus, no blank and, for an unsigned
// type, no minus. "512k" fails because the end is not reached, 4294967296 because it overflows 32
// bits.
std::optional<uint32_t> Number(std::string_view text) {
  uint32_t value = 0;
  auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a directory counts as one.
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
  // The first board is recognized by its address and gets a blank before its name, the others a
  // comma and a blank.
  for (const pc::BoardInfo& board : pc::Boards()) error += (&board == pc::Boards().data() ? " " : ", ") + std::string(board.name);
  return false;
}

// Checks the size by itself; whether the chosen adapter can have it is decided in
// ParseHostOptions, when all options are known.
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
  // The length test comes first, so that value[0] and value[1] exist and the directory is not
  // empty. The casts matter because isalpha and toupper are undefined for negative char values.
  if (value.size() < 3 || value[1] != ':' || !std::isalpha(static_cast<unsigned char>(value[0]))) {
    error = "write --mount=X:HOSTDIR, X a drive letter";
    return false;
  }
  // Letters are stored in upper case, so "c:/a" and "C:/b" name the same drive and the second is
  // refused. "d:/games" becomes drive D with the directory "/games".
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  std::string directory(value.substr(2));
  for (const pc::Mount& mount : options.machine.mounts)
    if (mount.letter == letter) {
      error = "drive " + std::string(1, letter) + ": is mounted twice";
      return false;
    }
  if (!IsDirectory(directory)) {
    error = Quoted(directory) + " is not a directory";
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
  // Parse writes its reason straight into error; the keys already in options are replaced only by
  // a script that parsed.
  std::optional<KeyScript> script = KeyScript::Parse(value, error);
  if (script) options.keys = std::move(*script);
  return script.has_value();
}

bool SetSnapshot(std::string_view value, HostOptions& options, std::string& error) {
  // Stored even when empty, which does no harm: the false returned below makes ParseHostOptions
  // drop these options altogether.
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

// The flag is a template parameter, so each switch gets a plain function of the same form as the
// other Set functions and can stand in the table.
template <bool HostOptions::*flag>
bool SetSwitch(std::string_view, HostOptions& options, std::string&) {
  options.*flag = true;
  return true;
}

template <HostOptions::Request request>
bool SetRequest(std::string_view, HostOptions& options, std::string&) {
  // Anything but run makes ParseHostOptions return at once, so words after --help are not looked
  // at.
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
    {"export-dir", "DIR", "headless: every picture named to DIR/...", SetExportDirectory},
    {"export-format", "png|gif", "what --export-dir writes (default png)", SetExportFormat},
    {"files-from", "FILE", "pictures to export, a path a line (- stdin)", SetFilesFrom},
    {"null", "", "--files-from paths end in NUL (find -print0)", SetNullSeparated},
    {"jobs", "N", "or -j N: pictures at once (default: cores)", SetJobs, 'j'},
    {"update", "", "skip outputs newer than their picture", SetUpdate},
    {"manifest", "FILE.tsv", "a row a picture of --export-dir to FILE.tsv", SetManifest},
    {"graphics", "kitty|sixel|blocks", "how the terminal shows pictures", SetGraphics},
    {"mute", "", "no sound", SetSwitch<&HostOptions::mute>},
    {"smooth", "", "the window scales with a filter all the way", SetSwitch<&HostOptions::smooth>},
    {"integer", "", "the window scales in whole multiples only", SetSwitch<&HostOptions::integer>},
    {"help", "", "this text", SetRequest<HostOptions::Request::help>},
    {"version", "", "the program's name and version", SetRequest<HostOptions::Request::version>},
};

}  // namespace

// The span refers to a constant table that lasts as long as the process, so callers may keep it.
std::span<const HostOption> HostOptionTable() { return hostOptions; }

namespace {

// Names match in full only: "--exp" is not taken for "--export".
const HostOption* FindOption(std::string_view name) {
  for (const HostOption& option : hostOptions)
    if (option.name == name) return &option;
  return nullptr;
}

const HostOption* FindLetter(char letter) {
  // An option without a short form has letter 0, which must not match.
  for (const HostOption& option : hostOptions)
    if (option.letter != 0 && option.letter == letter) return &option;
  return nullptr;
}

// The words of a command line, read one by one.
class Words {
 public:
  Words(int count, const char* const* words) : count_(count), words_(words) {}
  // Also true at the start when count_ is 0 or 1, as reading begins at word 1.
  bool Done() const { return next_ >= count_; }
  // Does not check for the end: callers ask Done first. The view points into the caller's argument
  // array.
  std::string_view Take() { return words_[next_++]; }
  // Gives nothing both when no value is wanted and when the words have run out; Apply tells the
  // two apart by the option's own value text.
  std::optional<std::string_view> TakeIf(bool wanted) {
    if (!wanted || Done()) return std::nullopt;
    return Take();
  }

 private:
  int count_;
  const char* const* words_;
  int next_ = 1;  // word 0 is the program's name
};

// Applies a host option; false and a message when it is bad. written is the option as the
// user wrote it ("--name" or "-X"), shown in the message.
bool Apply(const HostOption& option, std::string_view written, std::optional<std::string_view> value,
           HostOptions& options, std::string& error) {
  // A missing value and an empty one differ: "--mute=" has an empty value and is refused for a
  // switch, while "--keys=" passes the empty text on to its Set function.
  const std::string form = "--" + std::string(option.name);
  if (option.value.empty() && value) {
    error = Quoted(written) + " takes no value";
    return false;
  }
  if (!option.value.empty() && !value) {
    // A -j at the end of the line gives "needs a value (--jobs=N or -j N)"; an option without a
    // letter shows the long form only.
    error = Quoted(written) + " needs a value (" + form + "=" + std::string(option.value) +
            (option.letter != 0 ? " or -" + std::string(1, option.letter) + " " + std::string(option.value) : "") + ")";
    return false;
  }
  std::string reason;
  if (option.set(value.value_or(""), options, reason)) return true;
  // Rebuilds the option as it was typed, joined by "=" for a long option and by a blank for a
  // short one, so that "--vram 300" is shown as "--vram=300".
  error = Quoted(std::string(written) + (value ? (written.starts_with("--") ? "=" : " ") + std::string(*value) : "")) +
          ": " + reason;
  return false;
}

// "--name=value", "--name value" or "--name".
bool ReadLongOption(std::string_view word, Words& words, HostOptions& options, std::string& error) {
  // Only the first "=" separates, so "--keys=a=b" has the value "a=b". The word must begin with
  // "--"; "--=x" has an empty name and is found in no table entry.
  const size_t equals = word.find('=');
  const std::string_view name = word.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
  const HostOption* option = FindOption(name);
  if (option == nullptr) {
    error = Quoted(word) + ": unknown host option (velmo --help lists them)";
    return false;
  }
  // A value after "=" is final; otherwise the next word is taken, even one that begins with "-",
  // but only for an option that has a value. In "--mute A.GIF" the picture is therefore left
  // alone.
  std::optional<std::string_view> value;
  if (equals != std::string_view::npos)
    value = word.substr(equals + 1);
  else
    value = words.TakeIf(!option->value.empty());
  return Apply(*option, word.substr(0, equals), value, options, error);
}

// "-X value", "-Xvalue" or "-X" for a host option's letter.
bool ReadShortOption(const HostOption& option, std::string_view word, Words& words, HostOptions& options,
                     std::string& error) {
  // Whatever follows the letter is the value: "-j4" gives "4", and a bare "-j" takes the next
  // word.
  std::optional<std::string_view> value;
  if (word.size() > 2)
    value = word.substr(2);
  else
    value = words.TakeIf(!option.value.empty());
  return Apply(option, word.substr(0, 2), value, options, error);
}

// How the program's own scanner reads an option word: the letters it holds, and whether
// its last letter takes the next word as its value.
struct ProgramOptionWord {
  bool known = true;      // every letter is one of the program's
  int badLetter = 0;      // the first that is not, when one is not
  bool takesNext = false;
};

// Lets the scanner that the program itself uses judge the word, so the two cannot disagree on
// which letters exist or need a value. It works on a list made for this one word and does not
// touch the real command line.
ProgramOptionWord ScanProgramOption(std::string_view word) {
  // A word that is no option stands after the one looked at, so that the scanner reads
  // every letter of it (the last word of a list is read only up to its first letter) and
  // shows by taking it as a value that the word's last letter needs one.
  const std::string text(word);
  const char* const list[] = {"velmo", text.c_str(), "", nullptr};
  ProgramOptionWord result;
  // The scanner keeps its position between calls, in wordIndex among others. It is reset before
  // the scan, and again afterwards so that the next user starts afresh.
  Restartoptions();
  for (int letter; (letter = Nextoption(3, list, optionString)) != endOfOptions;) {
    // strchr alone would accept 0, which matches the end of the string, and any ":" standing in
    // optionString, so both are ruled out first.
    if (letter == ':' || letter == 0 || std::strchr(optionString, letter) == nullptr) {
      result.known = false;
      result.badLetter = letter;
      break;
    }
    if (wordIndex == 2) result.takesNext = true;  // the value is the follower
  }
  Restartoptions();
  return result;
}

std::string LetterText(int letter) { return Quoted(std::string{'-', static_cast<char>(letter)}); }

bool ReadProgramOption(std::string_view word, Words& words, std::vector<std::string>& programWords,
                       std::string& error) {
  // The word is judged before anything else is consumed, so an unknown option does not swallow its
  // neighbour.
  const ProgramOptionWord scanned = ScanProgramOption(word);
  if (!scanned.known) {
    const std::string what = word.size() == 1   ? "a lone -: no option letter"
                             : word.size() == 2 ? Quoted(word) + ": unknown option"
                                                : Quoted(word) + ": " + LetterText(scanned.badLetter) + " is no option";
    error = what + " (velmo --help lists them)";
    return false;
  }
  // The end of the line and an empty next word both leave value empty, and both are reported as a
  // missing value.
  const std::string_view value = scanned.takesNext && !words.Done() ? words.Take() : std::string_view();
  if (scanned.takesNext && value.empty()) {
    error = Quoted(word) + " needs a value after it";
    return false;
  }
  // The program splits its command line at blanks: a blank would make two words of one.
  for (std::string_view part : {word, value})
    if (part.find(' ') != std::string_view::npos) {
      error = Quoted(part) + ": the program's options and values hold no blanks";
      return false;
    }
  // Word and value stay separate and adjacent, in the order typed.
  programWords.emplace_back(word);
  if (scanned.takesNext) programWords.emplace_back(value);
  return true;
}

}  // namespace

std::optional<pc::AdapterKind> AdapterNamed(std::string_view name) {
  if (const pc::BoardInfo* board = pc::FindBoard(name)) return board->kind;
  return std::nullopt;
}

// Puts the program's words in a fixed order: name, options, pictures, then the words after "--".
// If -m takes no value, "velmo a.gif -m --mute b.gif -- c.gif" becomes velmo, -m, a.gif, b.gif,
// c.gif, with firstPicture 2 and pictureEnd 4.
std::optional<HostOptions> ParseHostOptions(int argumentCount, const char* const* arguments, std::string& error) {
  HostOptions options;
  // The list needs a word 0 even when the caller passes no arguments at all.
  options.programArguments.emplace_back(argumentCount > 0 ? arguments[0] : "velmo");
  std::vector<std::string> pictures, verbatim;
  Words words(argumentCount, arguments);
  while (!words.Done()) {
    const std::string_view word = words.Take();
    bool good = true;
    if (word == "--") {
      // Takes all remaining words unexamined, even those beginning with "-"; only empty ones are
      // dropped.
      while (!words.Done())
        if (std::string_view rest = words.Take(); !rest.empty()) verbatim.emplace_back(rest);
    } else if (word.starts_with("--")) {
      good = ReadLongOption(word, words, options, error);
    } else if (const HostOption* option = word.size() >= 2 && word[0] == '-' ? FindLetter(word[1]) : nullptr) {
      // Host letters go before the program's: a word whose first letter is in the table, such as
      // "-j4", does not reach the program's scanner. Later letters do not count, so "-mj" goes to
      // the program.
      good = ReadShortOption(*option, word, words, options, error);
    } else if (word.starts_with('-')) {
      good = ReadProgramOption(word, words, options.programArguments, error);
    } else if (!word.empty()) {
      // Held back until the loop ends, because options typed after a picture still have to come
      // before it.
      pictures.emplace_back(word);
    }
    if (!good) return std::nullopt;
    // Leaves before the memory check and before the pictures are added, so the picture range is
    // set only for a request to run.
    if (options.request != HostOptions::Request::run) return options;
  }
  // --vram and --adapter may come in either order.
  error = pc::VideoMemoryProblem(options.machine.adapter, options.machine.videoMemoryKB);
  // An empty text means that adapter and memory fit together, and it also leaves error empty on
  // success.
  if (!error.empty()) {
    error = "--vram=" + std::to_string(options.machine.videoMemoryKB) + ": " + error;
    return std::nullopt;
  }
  std::vector<std::string>& program = options.programArguments;
  // The pictures are the words from firstPicture up to but not including pictureEnd; the two are
  // equal when none was named. Words after "--" lie beyond the range and do not count as pictures.
  options.firstPicture = program.size();
  program.insert(program.end(), pictures.begin(), pictures.end());
  options.pictureEnd = program.size();
  program.insert(program.end(), verbatim.begin(), verbatim.end());
  return options;
}

}  // namespace host
