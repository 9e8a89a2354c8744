// A fixed number of zero-valued elements in memory fresh from the system (calloc), which
// costs nothing until a page of it is touched. The PC's memories are megabytes that a run
// mostly never visits; filling them when the machine was made was most of its start-up.
#pragma once

#include <cstddef>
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

 private:
  struct Free {
    void operator()(T* elements) const { std::free(elements); }
  };
  std::unique_ptr<T, Free> elements_;
  size_t count_;
};

}  // namespace pc
