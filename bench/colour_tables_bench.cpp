// Start-up cost of the colour tables: what program start does (the maps are linked in
// as built data; only the cube and its 8-bit copy are filled) against building the four
// maps by their matching rule, as a start-up computation would have to.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "colour/tables.h"

namespace {

int Distance(const int* colour, const uint8_t* entry) {
  return std::abs(colour[0] - entry[0]) + std::abs(colour[1] - entry[1]) + std::abs(colour[2] - entry[2]);
}

void Buildbyrule(const uint8_t (*palette)[3], int size, uint8_t* nearest, uint8_t* partner) {
  for (int cell = 0; cell < mapSize; ++cell) {
    const int colour[3] = {17 * (cell >> 8), 17 * ((cell >> 4) & 15), 17 * (cell & 15)};
    int a = 0;
    for (int j = 1; j < size; ++j) {
      if (Distance(colour, palette[j]) < Distance(colour, palette[a])) a = j;
    }
    const int luminance = Luminance(palette[a][0], palette[a][1], palette[a][2]);
    int p = a, best = 1 << 30;
    for (int j = 0; j < size; ++j) {
      if (std::abs(luminance - Luminance(palette[j][0], palette[j][1], palette[j][2])) > 99) continue;
      const uint8_t mixture[3] = {static_cast<uint8_t>((palette[a][0] + palette[j][0]) / 2),
                                  static_cast<uint8_t>((palette[a][1] + palette[j][1]) / 2),
                                  static_cast<uint8_t>((palette[a][2] + palette[j][2]) / 2)};
      const int distance = Distance(colour, mixture);
      if (distance < best) {
        best = distance;
        p = j;
      }
    }
    nearest[cell] = static_cast<uint8_t>(a);
    partner[cell] = static_cast<uint8_t>(p);
  }
}

void BM_Initcolortables(benchmark::State& state) {
  for (auto _ : state) {
    Initcolortables();
    benchmark::DoNotOptimize(fixedColors256);
  }
}
BENCHMARK(BM_Initcolortables);

void BM_MapsBuiltAtStartup(benchmark::State& state) {
  Initcolortables();
  static uint8_t nearest[mapSize], partner[mapSize];
  for (auto _ : state) {
    Buildbyrule(fixedColors16, 16, nearest, partner);
    Buildbyrule(fixedColors256, 256, nearest, partner);
    benchmark::DoNotOptimize(nearest);
    benchmark::DoNotOptimize(partner);
  }
}
BENCHMARK(BM_MapsBuiltAtStartup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
