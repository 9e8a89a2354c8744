// A fixed number of zero-valued elements in memory fresh from the system (calloc), which
// costs nothing until a page of it is touched. The PC's memories are megabytes that a run
// mostly never visits; filling them when the machine was made was most of its start-up.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace pc {

// T's value, T{}, must be all zero bytes.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit ZeroedArray(size_t count) : elements_(static_cast<T*>(std::calloc(count, sizeof(T)))), count_(count) {
    if (elements_ == nullptr) throw std::bad_alloc();
  }

  T& operator[](size_t index) { return elements_.get()[index]; }
  const T& operator[](size_t index) const { return elements_.get()[index]; }
  T* data() { return elements_.get(); }
  const T* data() const { return elements_.get(); }
  size_t size() const { return count_; }
  T* begin() { return data(); }
  T* end() { return data() + count_; }

  // Makes elements first .. first + count - 1 zero again. On Linux whole pages are handed
  // back to the system, which gives fresh zero pages when they are next touched: clearing
  // memory that a run never visits costs no page faults (elsewhere, as in the browser,
  // madvise need not zero anything, so the span is written).
  void Zero(size_t first, size_t count) {
#ifdef __linux__
    const auto begin = reinterpret_cast<uintptr_t>(data() + first);
    const auto end = reinterpret_cast<uintptr_t>(data() + first + count);
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t pagesBegin = (begin + page - 1) & ~(page - 1);
    const uintptr_t pagesEnd = end & ~(page - 1);
    if (pagesBegin < pagesEnd &&
        madvise(reinterpret_cast<void*>(pagesBegin), pagesEnd - pagesBegin, MADV_DONTNEED) == 0) {
      std::fill(reinterpret_cast<uint8_t*>(begin), reinterpret_cast<uint8_t*>(pagesBegin), 0);
      std::fill(reinterpret_cast<uint8_t*>(pagesEnd), reinterpret_cast<uint8_t*>(end), 0);
      return;
    }
#endif
    std::fill_n(data() + first, count, T{});
  }

 private:
  struct Free {
    void operator()(T* elements) const { std::free(elements); }
  };
  std::unique_ptr<T, Free> elements_;
  size_t count_;
};

}  // namespace pc
