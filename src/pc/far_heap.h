// The far heap: what DOS leaves of conventional memory once the program is loaded. Blocks
// cost whole 16-byte paragraphs plus one paragraph of arena header, as DOS allocates them;
// the heap refuses a block that does not fit in the limit. Every block still held is
// released with the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace pc {

class FarHeap {
 public:
  explicit FarHeap(uint32_t limitKB) : limitBytes_(uint64_t{limitKB} * 1024) {}
  ~FarHeap();
  FarHeap(const FarHeap&) = delete;
  FarHeap& operator=(const FarHeap&) = delete;

  void* Allocate(uint32_t bytes);  // nullptr for 0 bytes or when the block does not fit
  void Free(void* block);          // null and unknown pointers are ignored

  uint64_t UsedBytes() const { return usedBytes_; }
  size_t BlockCount() const { return blocks_.size(); }

  static uint64_t CostBytes(uint32_t bytes);

 private:
  uint64_t limitBytes_;
  uint64_t usedBytes_ = 0;
  std::unordered_map<void*, uint64_t> blocks_;  // block -> its cost
};

}  // namespace pc
