// The VGA registers the driver programs, by their I/O ports and indices.
#pragma once

#include <cstdint>

constexpr uint16_t videoSegment = 0xA000;

constexpr uint16_t sequencerIndex = 0x3C4;
constexpr uint8_t sequencerReset = 0x00;
constexpr uint8_t sequencerMapMask = 0x02;
constexpr uint8_t sequencerMemoryMode = 0x04;

constexpr uint16_t miscellaneousOutput = 0x3C2;

constexpr uint16_t graphicsIndex = 0x3CE;
constexpr uint16_t graphicsData = 0x3CF;
constexpr uint8_t graphicsReadMapSelect = 0x04;
constexpr uint8_t graphicsMode = 0x05;
constexpr uint8_t graphicsBitMask = 0x08;

constexpr uint16_t crtcIndex = 0x3D4;
constexpr uint16_t crtcData = 0x3D5;
constexpr uint8_t crtcVerticalRetraceEnd = 0x11;

// One 16-bit OUT of an index and its value.
constexpr uint16_t Indexedvalue(uint8_t index, uint8_t value) {
  return static_cast<uint16_t>(value << 8 | index);
}
