#include "frame/options.h"

#include <cstring>
#include <string>

#include "frame/numbers.h"
#include "frame/settings.h"
#include "shell/screen.h"
#include "video/svga.h"

int16_t wordIndex = 0;
const char* optionValue = nullptr;

namespace {

// Scanner state kept between calls of Nextoption.
bool optionsRemembered = false;
std::string rememberedOptions;
int scanOffset = 0;  // last character examined in words[wordIndex], or its length

// A value-taking letter written as the very last word has no value word; it gets this
// empty text, which converts to 0 and names no video mode.
constexpr const char* missingValue = "";

// An option letter and the settings field it stores into.
struct FieldOption {
  char letter;
  int16_t ViewSettings::*field;
};

constexpr FieldOption integerOptions[] = {
    {'b', &ViewSettings::brightness},        {'c', &ViewSettings::contrast},
    {'o', &ViewSettings::orderedDither},     {'p', &ViewSettings::posterize},
    {'r', &ViewSettings::randomDither},      {'x', &ViewSettings::xOffset},
    {'y', &ViewSettings::yOffset},           {'z', &ViewSettings::scaleFactor},
    {'A', &ViewSettings::hue},               {'B', &ViewSettings::saturation},
    {'C', &ViewSettings::redBrightness},     {'D', &ViewSettings::redContrast},
    {'E', &ViewSettings::greenBrightness},   {'F', &ViewSettings::greenContrast},
    {'G', &ViewSettings::blueBrightness},    {'H', &ViewSettings::blueContrast},
    {'I', &ViewSettings::yellowBrightness},  {'J', &ViewSettings::yellowContrast},
    {'K', &ViewSettings::magentaBrightness}, {'L', &ViewSettings::magentaContrast},
    {'M', &ViewSettings::cyanBrightness},    {'N', &ViewSettings::cyanContrast},
    {'X', &ViewSettings::pixelation},
};

constexpr FieldOption flagOptions[] = {
    {'h', &ViewSettings::halftone},   {'i', &ViewSettings::information},
    {'m', &ViewSettings::monochrome}, {'n', &ViewSettings::negative},
    {'s', &ViewSettings::solarize},   {'Y', &ViewSettings::falseColor},
    {'Z', &ViewSettings::pseudoColor},
};

struct VideoModeName {
  const char* name;
  int16_t videoType;
  bool SvgaChipset::*chipset;  // null for a plain mode
};

constexpr VideoModeName videoModeNames[] = {
    {"EGA", EGA, nullptr},
    {"EGA16", EGA, nullptr},
    {"VGA", VGA, nullptr},
    {"VGA16", VGA16, nullptr},
    {"VGA256", VGA256, nullptr},
    {"VGA256X", VGA256X, nullptr},
    {"SVGA", SVGA, nullptr},
    {"aheada", SVGACHIP, &SvgaChipset::aheada},
    {"aheadb", SVGACHIP, &SvgaChipset::aheadb},
    {"ativga", SVGACHIP, &SvgaChipset::ativga},
    {"chipstech", SVGACHIP, &SvgaChipset::chipstech},
    {"everex", SVGACHIP, &SvgaChipset::everex},
    {"oaktech", SVGACHIP, &SvgaChipset::oaktech},
    {"paradise", SVGACHIP, &SvgaChipset::paradise},
    {"trident", SVGACHIP, &SvgaChipset::trident},
    {"tseng", SVGACHIP, &SvgaChipset::tseng},
    {"tseng4", SVGACHIP, &SvgaChipset::tseng4},
    {"video7", SVGACHIP, &SvgaChipset::video7},
};

char Lowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Samename(const char* text, const char* name) {
  for (; *text != '\0' && *name != '\0'; ++text, ++name) {
    if (Lowercase(*text) != Lowercase(*name)) return false;
  }
  return *text == *name;
}

int Wordlength(const char* const* words, int index) {
  return static_cast<int>(std::strlen(words[index]));
}

// Carries out one option letter; false for a letter that is not an option.
bool Applyoption(int letter) {
  for (const FieldOption& option : flagOptions) {
    if (option.letter == letter) {
      viewSettings.*option.field = 1;
      return true;
    }
  }
  for (const FieldOption& option : integerOptions) {
    if (option.letter == letter) {
      viewSettings.*option.field = Integervalue(optionValue);
      return true;
    }
  }
  switch (letter) {
    case 'a':
      viewSettings.aspectRatio = Realvalue(optionValue);
      return true;
    case 'g':
      viewSettings.gamma = Realvalue(optionValue);
      return true;
    case 'v':
      if (Selectvideomode(optionValue) != 0) Showmessage(" Unknown video mode ");
      return true;
    default:
      return false;
  }
}

}  // namespace

void Restartoptions() {
  optionsRemembered = false;
  rememberedOptions.clear();
  scanOffset = 0;
}

int Nextoption(int count, const char* const* words, const char* options) {
  if (!optionsRemembered || rememberedOptions != options) {
    optionsRemembered = true;
    rememberedOptions = options;
    wordIndex = 0;
    if (count <= 1) {
      wordIndex = 1;
      return endOfOptions;
    }
    scanOffset = Wordlength(words, 0);
  }
  // The scan never leaves the list: the last word is at most the operand.
  if (wordIndex >= count - 1) return endOfOptions;

  ++scanOffset;
  if (scanOffset >= Wordlength(words, wordIndex)) {
    ++wordIndex;
    scanOffset = 0;
    if (words[wordIndex][0] != '-') return endOfOptions;
    scanOffset = 1;
  }

  const char* word = words[wordIndex];
  const char letter = word[scanOffset];
  const char* place = letter == '\0' || letter == ':' ? nullptr : std::strchr(options, letter);
  if (place == nullptr) return static_cast<unsigned char>(letter);

  if (place[1] == ':') {
    if (word[scanOffset + 1] != '\0') {
      optionValue = word + scanOffset + 1;
      scanOffset = Wordlength(words, wordIndex);
    } else if (wordIndex + 1 < count) {
      ++wordIndex;
      optionValue = words[wordIndex];
      scanOffset = Wordlength(words, wordIndex);
    } else {
      optionValue = missingValue;
      scanOffset = Wordlength(words, wordIndex);
    }
  }
  return static_cast<unsigned char>(letter);
}

int16_t Parseoptions(int count, const char* const* words) {
  Restartoptions();
  for (;;) {
    const int letter = Nextoption(count, words, optionString);
    if (letter == endOfOptions) return 0;
    if (!Applyoption(letter)) {
      Showmessage(" Unknown option ");
      return -1;
    }
  }
}

int16_t Selectvideomode(const char* text) {
  if (text == nullptr) return 0;
  for (const VideoModeName& mode : videoModeNames) {
    if (Samename(text, mode.name)) {
      VideoType = mode.videoType;
      if (mode.chipset != nullptr) svgaChipset.*mode.chipset = true;
      return 0;
    }
  }
  return -1;
}
