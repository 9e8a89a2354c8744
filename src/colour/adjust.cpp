#include "colour/adjust.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "colour/tables.h"
#include "frame/settings.h"
#include "shell/command.h"

// Entries from the current count on keep the values of an earlier picture.
uint8_t adjustedColors[256][3] = {};

namespace {

constexpr int tableEntries = 256;

// Settings are never range-checked, so the percent factors can grow far beyond what the
// help names. All colour arithmetic runs in 64 bits; a factor is held within this bound,
// beyond which every component saturates at the range step anyway, so that no product
// can overflow.
constexpr int64_t factorLimit = int64_t{1} << 31;

// Bounds a count to what adjustedColors can hold: -1 becomes 0 and 300 becomes 256. The caller's
// table must still have three bytes for each entry counted.
int16_t Entries(int16_t colorCount) {
  return std::clamp<int16_t>(colorCount, 0, tableEntries);
}

// Compares five letters without regard to case and ignores what follows. A shorter name fails at
// its terminating zero, so nothing behind that is read.
bool Namedforvelmo() {
  static constexpr char prefix[] = "VELMO";
  for (int position = 0; position < 5; ++position) {
    const char letter = pictureName[position];
    if (std::toupper(static_cast<unsigned char>(letter)) != prefix[position]) return false;
  }
  return true;
}

// Multiplies percentages, so successive calls compound: 150 scaled by 50 gives 75. An unset field
// leaves the factor alone.
void Scale(int64_t& factor, int16_t field) {
  if (field == unsetValue) return;
  factor = std::clamp(factor * field / 100, -factorLimit, factorLimit);
}

// 255 (V / 255)^gamma. A gamma of 0 or below makes every power at least 1 (infinite for
// a zero component), so such a gamma turns every component to 255.
int64_t Gammacomponent(int64_t component, double gamma) {
  // With gamma 2, component 128 gives 64.25 and is cut to 64. The negated test below also catches
  // a NaN, and infinity has to be caught before the cast, which is undefined for it.
  const double value = 255.0 * std::pow(static_cast<double>(component) / 255.0, gamma);
  if (!(value > 0.0)) return 0;
  return value >= 255.0 ? 255 : static_cast<int64_t>(value);
}

// Solarizing sends an overflow to the opposite end, 300 to 0 and -20 to 255, where the plain way
// clamps to the nearer end.
int64_t Limitcomponent(int64_t component, bool solarize) {
  if (solarize) {
    if (component < 0) return 255;
    if (component > 255) return 0;
    return component;
  }
  return std::clamp<int64_t>(component, 0, 255);
}

// The brightness and contrast factors of red, green and blue, in percent.
struct Factors {
  int64_t brightness[3];
  int64_t contrast[3];
};

// The per-colour settings and the components each scales, in the order they apply.
struct ColourFactor {
  int16_t ViewSettings::*brightness;
  int16_t ViewSettings::*contrast;
  bool scales[3];
};
constexpr ColourFactor colourFactors[] = {
    {&ViewSettings::redBrightness, &ViewSettings::redContrast, {true, false, false}},
    {&ViewSettings::greenBrightness, &ViewSettings::greenContrast, {false, true, false}},
    {&ViewSettings::blueBrightness, &ViewSettings::blueContrast, {false, false, true}},
    {&ViewSettings::yellowBrightness, &ViewSettings::yellowContrast, {true, true, false}},
    {&ViewSettings::magentaBrightness, &ViewSettings::magentaContrast, {true, false, true}},
    {&ViewSettings::cyanBrightness, &ViewSettings::cyanContrast, {false, true, true}},
};

// The set brightness and contrast, else those of a table of up to 16 colours or the
// automatic ones, each component's scaled by the per-colour settings.
Factors Componentfactors(int16_t count) {
  const ViewSettings& settings = viewSettings;
  const bool fewColors = count <= 16;
  const int16_t baseBrightness = settings.brightness != unsetValue ? settings.brightness
                                 : fewColors ? settings.defaultBrightness16
                                             : settings.autoBrightness;
  const int16_t baseContrast = settings.contrast != unsetValue ? settings.contrast
                               : fewColors ? settings.defaultContrast16
                                           : settings.autoContrast;
  Factors factors{{baseBrightness, baseBrightness, baseBrightness}, {baseContrast, baseContrast, baseContrast}};
  for (const ColourFactor& colour : colourFactors) {
    for (int component = 0; component < 3; ++component) {
      if (!colour.scales[component]) continue;
      Scale(factors.brightness[component], settings.*colour.brightness);
      Scale(factors.contrast[component], settings.*colour.contrast);
    }
  }
  return factors;
}

// Hue and saturation through YIQ in hundredths; the tint shifts I and Q by the same
// amount in opposite directions.
void Tint(int64_t (&rgb)[3], int64_t hue, int64_t saturation) {
  const auto [r, g, b] = rgb;
  const int64_t y = (30 * r + 59 * g + 11 * b) / 100;
  const int64_t i = (59 * r - 27 * g - 32 * b) / 100;
  const int64_t q = (21 * r - 52 * g + 31 * b) / 100;
  const int64_t tintedI = (i + hue) * saturation / 100;
  const int64_t tintedQ = (q - hue) * saturation / 100;
  rgb[0] = (100 * y + 96 * tintedI + 62 * tintedQ) / 100;
  rgb[1] = (100 * y - 27 * tintedI - 65 * tintedQ) / 100;
  rgb[2] = (100 * y - 111 * tintedI + 170 * tintedQ) / 100;
}

// The effects on a colour in range: false colour, negative, then pseudocolour or
// monochrome from its luminance.
void Recolour(int64_t (&rgb)[3]) {
  const ViewSettings& settings = viewSettings;
  if (settings.falseColor != 0) std::rotate(rgb, rgb + 1, rgb + 3);
  if (settings.negative != 0) {
    for (int64_t& component : rgb) component = 255 - component;
  }
  const uint8_t luminance =
      Luminance(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2]));
  if (settings.pseudoColor != 0) {
    // The wrap subtracts 255, not 256.
    rgb[0] = luminance;
    rgb[1] = luminance + 85 > 255 ? luminance + 85 - 255 : luminance + 85;
    rgb[2] = luminance + 170 > 255 ? luminance + 170 - 255 : luminance + 170;
  }
  if (settings.monochrome != 0) rgb[0] = rgb[1] = rgb[2] = luminance;
}

}  // namespace

void Autoadjust(const uint8_t* colorTable, int16_t colorCount) {
  if (Namedforvelmo()) {
    viewSettings.autoBrightness = 100;
    viewSettings.autoContrast = 100;
    return;
  }
  const int16_t count = Entries(colorCount);
  // Small tables leave the automatic values as they were, because Adjustcolors takes the 16-colour
  // defaults for them. This also keeps a count of 0 away from the divisions below.
  if (count <= 16) return;

  int32_t sum[3] = {};
  for (int entry = 0; entry < count; ++entry) {
    for (int component = 0; component < 3; ++component) sum[component] += colorTable[3 * entry + component];
  }
  int32_t mean[3];
  for (int component = 0; component < 3; ++component) mean[component] = sum[component] / count;
  const int32_t luminance = (30 * mean[0] + 59 * mean[1] + 11 * mean[2]) / 100;

  // The spread is the mean absolute distance from the mean, so it needs a second pass after the
  // means are known.
  int32_t deviationSum[3] = {};
  for (int entry = 0; entry < count; ++entry) {
    for (int component = 0; component < 3; ++component) {
      deviationSum[component] += std::abs(colorTable[3 * entry + component] - mean[component]);
    }
  }
  const int32_t deviation =
      (deviationSum[0] / count + deviationSum[1] / count + deviationSum[2] / count) / 3;

  // A mean of 0 (an all-black table, or one colour repeated) is the limit of an ever
  // larger quotient: the upper bound of each range.
  int32_t brightness = luminance == 0 ? 150 : std::clamp(12700 / luminance, 67, 150);
  const int32_t contrast = deviation == 0 ? 200 : std::clamp(7000 / deviation, 100, 200);
  // Brightness may not exceed contrast: luminance 60 gives 150 and deviation 70 gives 100, so both
  // end at 100.
  brightness = std::min(brightness, contrast);
  viewSettings.autoBrightness = static_cast<int16_t>(brightness);
  viewSettings.autoContrast = static_cast<int16_t>(contrast);
}

void Adjustcolors(const uint8_t* colorTable, int16_t colorCount) {
  Autoadjust(colorTable, colorCount);
  const int16_t count = Entries(colorCount);
  const ViewSettings& settings = viewSettings;
  const Factors factors = Componentfactors(count);
  const bool applyGamma = settings.gamma != 1.0F;
  const bool applyHue = settings.hue != 0 || settings.saturation != 100;
  const bool solarize = settings.solarize != 0;

  for (int entry = 0; entry < count; ++entry) {
    int64_t rgb[3];
    for (int component = 0; component < 3; ++component) {
      rgb[component] = colorTable[3 * entry + component];
      if (applyGamma) rgb[component] = Gammacomponent(rgb[component], settings.gamma);
    }
    if (applyHue) Tint(rgb, settings.hue, settings.saturation);
    for (int component = 0; component < 3; ++component) {
      rgb[component] = Limitcomponent((rgb[component] - 127) * factors.contrast[component] / 100 +
                                          factors.brightness[component] * 127 / 100,
                                      solarize);
    }
    Recolour(rgb);
    for (int component = 0; component < 3; ++component) {
      adjustedColors[entry][component] = static_cast<uint8_t>(rgb[component]);
    }
  }
}
