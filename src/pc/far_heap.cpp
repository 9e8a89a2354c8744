/*
 * Takes blocks from the host's allocator while charging their DOS cost against the limit; the cost
 * stored per block lets Free give back exactly what was charged.
 */
#include "pc/far_heap.h"

#include <cstdlib>

namespace pc {

namespace {
constexpr uint64_t paragraphBytes = 16;
}

FarHeap::~FarHeap() {
  for (auto& [block, cost] : blocks_) std::free(block);
}

uint64_t FarHeap::CostBytes(uint32_t bytes) {
  // Examples: 1 and 16 bytes both cost 32, 17 bytes cost 48. The 64-bit sum cannot wrap for sizes
  // near 4 GB.
  return (uint64_t{bytes} + paragraphBytes - 1) / paragraphBytes * paragraphBytes + paragraphBytes;
}

void* FarHeap::Allocate(uint32_t bytes) {
  if (bytes == 0) return nullptr;
  uint64_t cost = CostBytes(bytes);
  if (usedBytes_ + cost > limitBytes_) return nullptr;
  void* block = std::malloc(bytes);
  if (block == nullptr) return nullptr;
  blocks_.emplace(block, cost);
  usedBytes_ += cost;
  return block;
}

void FarHeap::Free(void* block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) return;
  usedBytes_ -= found->second;
  std::free(block);
  blocks_.erase(found);
}

}  // namespace pc
