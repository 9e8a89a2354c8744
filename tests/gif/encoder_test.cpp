// The project's encoder, checked by an independent decoder, so that the pictures the
// other tests build are what they claim to be.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/gif_encoder.h"
#include "support/gif_memory_source.h"
#include "support/photo.h"

namespace giftest {
namespace {

// Every image of the picture as the reference decoder reads it back (rows in picture
// order), with its placement and control values.
void Expectreadback(const Picture& picture) {
  const std::vector<uint8_t> bytes = EncodeGif(picture);
  testing_support::GifMemorySource memory{&bytes, 0};
  int error = 0;
  GifFileType* file = DGifOpen(&memory, testing_support::Readgifmemory, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK) << file->Error;
  EXPECT_EQ(file->SWidth, picture.width);
  EXPECT_EQ(file->SHeight, picture.height);
  ASSERT_EQ(file->ImageCount, static_cast<int>(picture.frames.size()));
  for (size_t i = 0; i < picture.frames.size(); ++i) {
    SCOPED_TRACE(i);
    const SavedImage& image = file->SavedImages[i];
    const Frame& frame = picture.frames[i];
    EXPECT_EQ(image.ImageDesc.Left, frame.left);
    EXPECT_EQ(image.ImageDesc.Top, frame.top);
    EXPECT_EQ(image.ImageDesc.Interlace, frame.interlaced);
    EXPECT_TRUE(std::equal(frame.indices.begin(), frame.indices.end(), image.RasterBits));
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(file, static_cast<int>(i), &control);
    EXPECT_EQ(control.DisposalMode, frame.disposal);
    EXPECT_EQ(control.DelayTime, frame.delay);
    EXPECT_EQ(control.TransparentColor, frame.transparent ? frame.transparentIndex : NO_TRANSPARENT_COLOR);
  }
  DGifCloseFile(file, &error);
}

TEST(Encoder, PicturesReadBackThroughAnIndependentDecoder) {
  for (int bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(bits);
    Expectreadback(Photopicture(200, 100, bits, false, static_cast<uint32_t>(bits)));
  }
  Expectreadback(Photopicture(640, 480, 8, true));
  Expectreadback(Photopicture(1920, 1080, 8));
  Expectreadback(Photopicture(1, 1, 1));
  Expectreadback(Animation(320, 200, 10, 7));
  Picture flat = Photopicture(640, 480, 8);
  flat.frames[0].indices = Flatcolour(640, 480, 7);
  Expectreadback(flat);
}

}  // namespace
}  // namespace giftest
