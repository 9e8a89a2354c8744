#include "colour/tables.h"

// The 16-colour set is the program's own choice: two reddish browns, a light blue and a
// pink instead of the dark blue, cyan and magenta of the text palette.
const uint8_t fixedColors16[16][3] = {
    {0, 0, 0},     {170, 85, 85},  {0, 170, 0},   {170, 85, 0},
    {170, 0, 0},   {170, 170, 255}, {255, 170, 170}, {170, 170, 170},
    {85, 85, 85},  {0, 0, 255},    {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},   {255, 0, 255},  {255, 255, 0}, {255, 255, 255},
};

namespace {

constexpr int storedEntries = 16;
constexpr int greyEntries = 30;
constexpr int cubeFirst = storedEntries + greyEntries;
constexpr int redSteps = 6, greenSteps = 7, blueSteps = 5;

}  // namespace

// Entries 0..15 and the grey ramp 16..45 are stored; the cube is filled at start-up.
// Entry 5 repeats the red of entry 4: the colour maps are built on exactly this table.
uint8_t fixedDac256[256][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 0},   {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    {3, 3, 3},    {5, 5, 5},    {7, 7, 7},    {9, 9, 9},    {11, 11, 11}, {13, 13, 13},
    {15, 15, 15}, {17, 17, 17}, {19, 19, 19}, {21, 21, 21}, {23, 23, 23}, {25, 25, 25},
    {27, 27, 27}, {29, 29, 29}, {31, 31, 31}, {33, 33, 33}, {35, 35, 35}, {37, 37, 37},
    {39, 39, 39}, {41, 41, 41}, {43, 43, 43}, {45, 45, 45}, {47, 47, 47}, {49, 49, 49},
    {51, 51, 51}, {53, 53, 53}, {55, 55, 55}, {57, 57, 57}, {59, 59, 59}, {61, 61, 61},
};

uint8_t fixedColors256[256][3] = {};

const uint8_t egaColorCodes[64] = {
    0,  8,  1,  9,  16, 24, 17, 25, 2,  10, 3,  11, 18, 26, 19, 27,
    32, 40, 33, 41, 48, 56, 49, 57, 34, 42, 35, 43, 50, 58, 51, 59,
    4,  12, 5,  13, 20, 28, 21, 29, 6,  14, 7,  15, 22, 30, 23, 31,
    36, 44, 37, 45, 52, 60, 53, 61, 38, 46, 39, 47, 54, 62, 55, 63,
};

const uint8_t twoBitLevels[4] = {0, 85, 170, 255};

const uint8_t ditherMatrix[16] = {
    2, 16, 3, 13,
    10, 6, 11, 7,
    4, 14, 1, 15,
    12, 8, 9, 5,
};

const uint8_t noiseTable[256] = {
    240, 65, 182, 35, 91, 7, 141, 151, 111, 126, 17, 170, 61, 228, 204, 212,
    3, 87, 1, 12, 13, 218, 23, 10, 196, 39, 219, 18, 223, 47, 137, 33,
    189, 160, 191, 110, 157, 60, 209, 36, 56, 149, 48, 244, 73, 74, 14, 176,
    19, 254, 66, 197, 192, 113, 40, 54, 202, 52, 97, 251, 162, 92, 86, 58,
    140, 124, 27, 112, 26, 99, 76, 249, 180, 222, 77, 104, 107, 130, 80, 78,
    145, 103, 25, 82, 42, 148, 84, 109, 128, 208, 69, 234, 51, 105, 242, 245,
    31, 134, 44, 143, 233, 135, 50, 106, 200, 193, 146, 79, 81, 178, 95, 129,
    174, 173, 131, 114, 159, 136, 37, 116, 184, 144, 22, 133, 0, 165, 155, 194,
    120, 119, 101, 210, 248, 115, 215, 213, 154, 15, 214, 187, 75, 11, 34, 142,
    138, 199, 85, 224, 167, 231, 62, 6, 30, 71, 226, 28, 225, 169, 122, 32,
    206, 9, 2, 183, 252, 163, 139, 250, 239, 227, 68, 172, 147, 241, 43, 117,
    5, 253, 127, 203, 29, 123, 243, 195, 186, 171, 158, 53, 229, 98, 57, 220,
    175, 236, 121, 96, 88, 55, 230, 247, 16, 166, 177, 255, 93, 179, 72, 152,
    90, 64, 4, 125, 8, 156, 237, 24, 185, 190, 235, 67, 21, 232, 217, 238,
    211, 181, 216, 207, 20, 132, 205, 100, 221, 188, 153, 108, 161, 102, 150, 83,
    246, 45, 118, 164, 70, 89, 38, 168, 46, 94, 201, 198, 59, 41, 63, 49,
};

void Initcolortables() {
  // The maps are fixed data linked into the program; only the cube and the 8-bit copy
  // of the 256-colour palette remain to be filled.
  for (int red = 0; red < redSteps; ++red) {
    for (int green = 0; green < greenSteps; ++green) {
      for (int blue = 0; blue < blueSteps; ++blue) {
        uint8_t* entry = fixedDac256[cubeFirst + 35 * red + 5 * green + blue];
        entry[0] = static_cast<uint8_t>(63 * red / (redSteps - 1));
        entry[1] = static_cast<uint8_t>(63 * green / (greenSteps - 1));
        entry[2] = static_cast<uint8_t>(63 * blue / (blueSteps - 1));
      }
    }
  }
  for (int entry = 0; entry < 256; ++entry) {
    for (int component = 0; component < 3; ++component) {
      fixedColors256[entry][component] =
          static_cast<uint8_t>(fixedDac256[entry][component] * 255 / 63);
    }
  }
}
