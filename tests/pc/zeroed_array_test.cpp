#include "pc/zeroed_array.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Clearing a span gives back the whole pages inside it to the system; the bytes at its
// ragged ends are written. Either way exactly the span reads zero afterwards.
TEST(ZeroedArray, ZeroClearsExactlyTheSpan) {
  constexpr size_t size = 5 * 4096 + 123;
  struct Span {
    size_t first, count;
  };
  for (const Span span : {Span{0, size}, Span{1, 4096}, Span{100, 3 * 4096 + 7}, Span{4096, 4096}, Span{17, 3},
                          Span{size - 1, 1}, Span{0, 0}}) {
    pc::ZeroedArray<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
    bytes.Zero(span.first, span.count);
    for (size_t i = 0; i < size; ++i) {
      const bool inside = i >= span.first && i < span.first + span.count;
      ASSERT_EQ(bytes[i], inside ? 0 : i % 251 + 1) << "byte " << i << " of the span " << span.first << " + " << span.count;
    }
  }
}

}  // namespace
