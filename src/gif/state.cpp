/*
 * Puts the decoder, stream and display globals back by assigning fresh default values; pointers
 * are only set to null, so nothing they refer to is freed here.
 */
#include "gif/state.h"

#include "colour/render.h"
#include "gif/display.h"
#include "gif/geometry.h"
#include "gif/lzw.h"
#include "gif/stream.h"

void Resetgifstate() {
  gifPicture = GifPicture{};
  gifImage = GifImage{};
  graphicControl = GraphicControl{};
  lzwDecoder = LzwDecoder{};
  codeTable = nullptr;
  rowHandler = Renderscanline;
  rowBuffer = nullptr;
  interleaveTable = nullptr;
  saveArea = nullptr;
  visibleTop = visibleBottom = visibleLeft = visibleRight = 0;
  for (uint8_t& byte : screenLine) byte = 0;
  for (uint8_t& byte : decodedBytes) byte = 0;
  stringEntries = StringEntries{};
  // Zero agrees with the shapes just cleared: no entry is in use.
  shapesUsedEnd = 0;
  displayGeometry = DisplayGeometry{};
}
