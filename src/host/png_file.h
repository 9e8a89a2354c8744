// A screen as the bytes of a PNG file, made the cheap way for files written at every key
// wait: a palette image of the fewest bits that hold its colours when it has at most 256
// (the emulated adapters never show more), else 8-bit RGB; rows unfiltered, since palette
// indices do not follow their neighbours; one IDAT chunk at libdeflate's fastest level.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/machine.h"

namespace host {

// The file's bytes; nullopt when there was no memory to compress. screen.rgb must hold
// width * height pixels.
std::optional<std::vector<uint8_t>> PngFile(const pc::ScanOut& screen);

}  // namespace host
