/*
 * Turns command-line words into view settings and a video type. Parseoptions restarts the scan,
 * then takes letters one at a time from Nextoption and hands each to Applyoption, which finds its
 * field in one of two tables or treats it by itself. The value of a letter passes between them
 * through optionValue, so it must be used before the next call. The scan stops at the first word
 * without a leading '-', and wordIndex is then that word's index.
 */
#include "frame/options.h"

#include <cstring>
#include <string>
#include <string_view>

#include "frame/numbers.h"
#include "frame/settings.h"
#include "shell/screen.h"
#include "video/svga.h"
#include "video/svga_chipsets.h"

int16_t wordIndex = 0;
// Points into the word list, not to a copy, so the words must outlive its use.
const char* optionValue = nullptr;

namespace {

// Scanner state kept between calls of Nextoption.
bool optionsRemembered = false;
// A copy, so that option strings are compared by content.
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

// Case counts: x is an offset, X the pixelation. A letter here needs a ':' after it in
// optionString, because only then does Nextoption set optionValue.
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

char Lowercase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both texts must end together, so a mere prefix of a name does not match.
bool Samename(const char* text, std::string_view name) {
  size_t at = 0;
  for (; text[at] != '\0' && at < name.size(); ++at) {
    if (Lowercase(text[at]) != Lowercase(name[at])) return false;
  }
  return text[at] == '\0' && at == name.size();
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
      // An unknown mode only shows a message and parsing goes on, whereas an unknown letter ends
      // it.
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

// With the words "velmo", "-b20", "pic" and "b:" in options, the first call starts at offset 5,
// the end of word 0, moves to word 1 and returns 'b' with the value "20". The second finds "pic"
// and ends with wordIndex 2. The same options continue a scan, so a new word list needs
// Restartoptions first.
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
  // strchr would find the terminator for '\0', and ':' only marks a value, so neither may match.
  const char* place = letter == '\0' || letter == ':' ? nullptr : std::strchr(options, letter);
  if (place == nullptr) return static_cast<unsigned char>(letter);

  if (place[1] == ':') {
    if (word[scanOffset + 1] != '\0') {
      optionValue = word + scanOffset + 1;
      scanOffset = Wordlength(words, wordIndex);
    } else if (wordIndex + 1 < count) {
      // The next word is taken even if it starts with '-', so "-b -20" gives -20.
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

// On -1, the options before the unknown letter stay applied.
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

// Null text, like an unknown name, changes nothing, but returns 0. Mode names are tried before
// chipset names.
int16_t Selectvideomode(const char* text) {
  if (text == nullptr) return 0;
  for (const VideoModeName& mode : videoModeNames) {
    if (Samename(text, mode.name)) {
      VideoType = mode.videoType;
      return 0;
    }
  }
  for (const SvgaChipsetRow& chipset : svgaChipsets) {
    if (chipset.named && Samename(text, chipset.name)) {
      VideoType = SVGACHIP;
      svgaChipset.*chipset.flag = true;
      return 0;
    }
  }
  return -1;
}
