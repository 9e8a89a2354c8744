// A screen as the bytes of a PNG file, made the cheap way for files written at every key
// wait: a palette image of the fewest bits that hold the colours it shows when there are at
// most 256 (always, from a scan-out's indexed picture), else 8-bit RGB; rows unfiltered, since palette
// indices do not follow their neighbours; one IDAT chunk at libdeflate's fastest level.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/machine.h"

namespace host {

// The file's bytes; nullopt when there was no memory to compress. The screen's picture is
// indexed (indices and a palette of at most 256 colours) or else drawn in rgb, width * height
// pixels either way.
std::optional<std::vector<uint8_t>> PngFile(const pc::ScanOut& screen);

}  // namespace host
