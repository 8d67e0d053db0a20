// A heap buffer whose first byte lies on a page boundary. Large reads into a buffer at
// an odd offset within a page run several times slower (the kernel copies around the
// misalignment), and what malloc returns for large sizes lies 16 bytes into a page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>

namespace io {

class AlignedBuffer {
 public:
  static constexpr size_t kAlignment = 4096;

  // `size` bytes, rounded up to whole pages; throws std::bad_alloc when there is no room.
  explicit AlignedBuffer(size_t size)
      : size_(size), data_(allocate((size + kAlignment - 1) / kAlignment * kAlignment)) {}

  std::span<uint8_t> span() { return {data_.get(), size_}; }
  uint8_t* data() { return data_.get(); }
  size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  static uint8_t* allocate(size_t bytes) {
    void* p = std::aligned_alloc(kAlignment, bytes == 0 ? kAlignment : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<uint8_t*>(p);
  }

  size_t size_;
  std::unique_ptr<uint8_t, Free> data_;
};

}  // namespace io
