/*
 * Runs the Wuffs GIF decoder over a file already in memory, leaving palette indices in a buffer
 * that outlives the call. Each Decode initializes the decoder afresh, reads the image
 * configuration, sizes the buffers, then alternates frame configuration and frame pixels. A later
 * Decode may grow the pixel buffer, so a pointer from Indices must be fetched again after it.
 */
#include "wuffs_yardstick.h"

// Declarations only: the implementation is compiled once, as C, with the GIF modules.
#include "wuffs-v0.3.c"

struct WuffsYardstick::Wuffs {
  // The decoder's size comes from a call at run time, so it lives in raw bytes, which hold no
  // usable decoder until Decode initializes them.
  std::unique_ptr<uint8_t[]> decoderMemory{new uint8_t[sizeof__wuffs_gif__decoder()]};
  wuffs_gif__decoder* Decoder() { return reinterpret_cast<wuffs_gif__decoder*>(decoderMemory.get()); }
};

WuffsYardstick::WuffsYardstick() : wuffs_(std::make_unique<Wuffs>()) {}
WuffsYardstick::~WuffsYardstick() = default;

const uint8_t* WuffsYardstick::Indices() const {
  return pixels_.data() + WUFFS_BASE__PIXEL_FORMAT__INDEXED__PALETTE_BYTE_LENGTH;
}

int64_t WuffsYardstick::Decode(const uint8_t* bytes, size_t size, bool allFrames) {
  wuffs_gif__decoder* decoder = wuffs_->Decoder();
  if (wuffs_gif__decoder__initialize(decoder, sizeof__wuffs_gif__decoder(), WUFFS_VERSION, 0).repr != nullptr) {
    return -1;
  }
  wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader(const_cast<uint8_t*>(bytes), size, true);
  wuffs_base__image_config imageConfig{};
  if (wuffs_gif__decoder__decode_image_config(decoder, &imageConfig, &source).repr != nullptr) return -1;

  width_ = wuffs_base__pixel_config__width(&imageConfig.pixcfg);
  height_ = wuffs_base__pixel_config__height(&imageConfig.pixcfg);
  wuffs_base__pixel_config__set(&imageConfig.pixcfg, WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY,
                                WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width_, height_);
  // Kept between files, as a long-running program would keep them.
  const size_t canvas = WUFFS_BASE__PIXEL_FORMAT__INDEXED__PALETTE_BYTE_LENGTH + size_t{width_} * height_;
  // The buffer only grows: 320 x 200 needs 1024 + 64000 = 65024 bytes, and a smaller picture
  // afterwards reuses them.
  if (pixels_.size() < canvas) pixels_.resize(canvas);
  const uint64_t workLength = wuffs_gif__decoder__workbuf_len(decoder).max_incl;
  if (workBuffer_.size() < workLength) workBuffer_.resize(workLength);

  wuffs_base__pixel_buffer pixelBuffer{};
  if (wuffs_base__pixel_buffer__set_from_slice(&pixelBuffer, &imageConfig.pixcfg,
                                                wuffs_base__make_slice_u8(pixels_.data(), pixels_.size()))
          .repr != nullptr) {
    return -1;
  }
  int64_t decoded = 0;
  for (;;) {
    wuffs_base__frame_config frameConfig{};
    const wuffs_base__status status = wuffs_gif__decoder__decode_frame_config(decoder, &frameConfig, &source);
    // The end of the data is also a non-null status, so it must be tested before the failure
    // check.
    if (status.repr == wuffs_base__note__end_of_data) break;
    if (status.repr != nullptr) return -1;
    if (wuffs_gif__decoder__decode_frame(decoder, &pixelBuffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                         wuffs_base__make_slice_u8(workBuffer_.data(), workLength), nullptr)
            .repr != nullptr) {
      return -1;
    }
    const wuffs_base__rect_ie_u32 bounds = wuffs_base__frame_config__bounds(&frameConfig);
    // Overlapping frames count in full: two of 100 x 50 add up to 10000.
    decoded += int64_t{wuffs_base__rect_ie_u32__width(&bounds)} * wuffs_base__rect_ie_u32__height(&bounds);
    if (!allFrames) break;
  }
  return decoded;
}
