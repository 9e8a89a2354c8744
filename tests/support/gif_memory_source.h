// Feeds bytes held in memory to the reference GIF decoder: DGifOpen(&source,
// Readgifmemory, &error).
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

struct GifMemorySource {
  const std::vector<uint8_t>* bytes;
  size_t position;
};

inline int Readgifmemory(GifFileType* file, GifByteType* destination, int count) {
  auto* source = static_cast<GifMemorySource*>(file->UserData);
  const size_t n = std::min(static_cast<size_t>(count), source->bytes->size() - source->position);
  std::memcpy(destination, source->bytes->data() + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

}  // namespace testing_support
