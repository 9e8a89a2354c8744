// Wuffs, a peer GIF decoder, decoding a file held in memory to palette indices: the
// yardstick the project's decoder is measured against. Built only when its source file
// is present (VELMO_WUFFS is then defined for the benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class WuffsYardstick {
 public:
  WuffsYardstick();
  ~WuffsYardstick();
  WuffsYardstick(const WuffsYardstick&) = delete;
  WuffsYardstick& operator=(const WuffsYardstick&) = delete;

  // Decodes the frames of a GIF (every frame, or the first one only) onto a canvas of the
  // logical screen's size, each frame's indices replacing what lies under its rectangle.
  // Returns the number of frame pixels decoded, or -1 when Wuffs rejects the file.
  int64_t Decode(const uint8_t* bytes, size_t size, bool allFrames = true);

  // The canvas after the last Decode: width x height indices, row after row.
  const uint8_t* Indices() const;
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

 private:
  struct Wuffs;
  std::unique_ptr<Wuffs> wuffs_;
  std::vector<uint8_t> pixels_;  // the palette's 1024 bytes, then the canvas
  std::vector<uint8_t> workBuffer_;
  uint32_t width_ = 0, height_ = 0;
};
