// The settings record: everything an option can set for the display of one picture,
// and the display family chosen for it.
#pragma once

#include <cstdint>

// The unset mark of the integer fields and of aspectRatio: the option was not given.
constexpr int16_t unsetValue = -9999;
constexpr float unsetReal = -9999.0F;

struct ViewSettings {
  float aspectRatio = unsetReal;
  int16_t autoBrightness = 100;
  int16_t autoContrast = 175;
  int16_t defaultBrightness16 = 100;
  int16_t defaultContrast16 = 100;
  int16_t brightness = unsetValue;
  int16_t contrast = unsetValue;
  int16_t redBrightness = unsetValue;
  int16_t redContrast = unsetValue;
  int16_t greenBrightness = unsetValue;
  int16_t greenContrast = unsetValue;
  int16_t blueBrightness = unsetValue;
  int16_t blueContrast = unsetValue;
  int16_t yellowBrightness = unsetValue;
  int16_t yellowContrast = unsetValue;
  int16_t magentaBrightness = unsetValue;
  int16_t magentaContrast = unsetValue;
  int16_t cyanBrightness = unsetValue;
  int16_t cyanContrast = unsetValue;
  int16_t hue = 0;
  int16_t posterize = 0;
  int16_t saturation = 100;
  int16_t orderedDither = 0;
  int16_t randomDither = 0;
  int16_t xOffset = 0;
  int16_t yOffset = 0;
  int16_t scaleFactor = 100;
  int16_t pixelation = 0;
  float gamma = 1.0F;
  int16_t falseColor = 0;
  int16_t information = 0;
  int16_t monochrome = 0;
  int16_t halftone = 0;
  int16_t negative = 0;
  int16_t pseudoColor = 0;
  int16_t solarize = 0;

  bool operator==(const ViewSettings&) const = default;
};

extern ViewSettings viewSettings;

// Display family codes held in VideoType.
constexpr int16_t EGA = 1;
constexpr int16_t VGA = 2;
constexpr int16_t VGA16 = 3;
constexpr int16_t VGA256 = 4;
constexpr int16_t VGA256X = 5;
constexpr int16_t SVGA = 6;
constexpr int16_t SVGACHIP = 7;  // a chipset named by the user
constexpr int16_t AUTODETECT = 8;

extern int16_t VideoType;

// Back to the defaults before a shell command: VideoType from VELMO (or AUTODETECT)
// and every field of viewSettings. Chipset flags are left alone.
void Resetsettings();
