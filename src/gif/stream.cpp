/*
 * Parses the parts of a GIF file into gifPicture, gifImage and graphicControl, taking the bytes
 * from pictureFile in file order. The header has to come before the screen descriptor, whose
 * aspect test looks at gifVersion, and the screen descriptor before an image descriptor, which
 * falls back on the global table. A bad header only raises stopDisplay and returns, so the caller
 * has to look at it.
 */
#include "gif/stream.h"

#include <cstring>

#include "frame/fatal.h"
#include "pc/pc.h"
#include "shell/picture_file.h"
#include "shell/screen.h"

GifPicture gifPicture;
GifImage gifImage;
GraphicControl graphicControl;

namespace {

constexpr int scratchSize = 256;
constexpr int graphicControlLabel = 0xF9;

// The low byte comes first: 0x40 0x01 gives 0x0140, which is 320.
uint16_t Littleendian(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

void Refusefile(const char* message) {
  gifPicture.stopDisplay = true;
  Showmessage(message);
}

}  // namespace

uint32_t Readblock(uint8_t* destination, uint32_t count) {
  // A structure cut off by the end of the file reads as zeros, never as stale bytes.
  const size_t delivered = pc::Fread(destination, 1, count, pictureFile);
  std::memset(destination + delivered, 0, count - delivered);
  return static_cast<uint32_t>(delivered);
}

int Readbyte() { return pc::Fgetc(pictureFile); }

void Readgifheader() {
  uint8_t header[6];
  Readblock(header, sizeof header);
  if (std::memcmp(header, "GIF", 3) != 0) {
    Refusefile(" File is not a GIF file");
    return;
  }
  if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0) {
    Refusefile(" Unknown GIF version number");
    return;
  }
  std::memcpy(gifPicture.gifVersion, header + 3, 3);
  gifPicture.gifVersion[3] = '\0';
}

void Readscreendescriptor() {
  uint8_t descriptor[7];
  Readblock(descriptor, sizeof descriptor);
  gifPicture.pictureWidth = Littleendian(descriptor);
  gifPicture.pictureHeight = Littleendian(descriptor + 2);
  const uint8_t packed = descriptor[4];
  const uint8_t aspectByte = descriptor[6];
  gifPicture.pixelAspect = 0.0F;
  if (std::strcmp(gifPicture.gifVersion, "89a") == 0 && aspectByte != 0) {
    // An aspect byte of 49 gives 64 / 64.0 = 1.0, square pixels.
    gifPicture.pixelAspect = static_cast<float>((aspectByte + 15) / 64.0);
  }
  gifPicture.hasGlobalTable = (packed & 0x80) != 0;
  // Without a table, globalTableBits, colorCount and backgroundIndex keep the values they had.
  if (!gifPicture.hasGlobalTable) return;
  // The field holds the bits less one: 7 gives 8 bits and 256 colours, whose 768 bytes just fill
  // globalColorTable.
  gifPicture.globalTableBits = static_cast<int16_t>((packed & 7) + 1);
  gifPicture.colorCount = static_cast<int16_t>(1 << gifPicture.globalTableBits);
  gifPicture.backgroundIndex = descriptor[5];
  Readblock(gifPicture.globalColorTable, 3U * static_cast<uint32_t>(gifPicture.colorCount));
}

void Readextension() {
  const int label = Readbyte();
  if (label == graphicControlLabel) {
    // Block size, packed flags, two bytes of delay, transparent index and the closing zero; the
    // first and last are read only to move past them.
    uint8_t control[6];
    Readblock(control, sizeof control);
    const uint8_t packed = control[1];
    // Bits 2 to 4: a packed byte of 0x09 gives method 2 and, from bit 0, a set transparentFlag.
    graphicControl.disposalMethod = static_cast<int16_t>((packed & 0x1C) >> 2);
    graphicControl.transparentFlag = (packed & 1) != 0;
    graphicControl.delayTime = Littleendian(control + 2);
    graphicControl.transparentIndex = control[4];
    return;
  }
  if (label < 0) return;  // the block loop meets the end of the file next
  // Any other extension is a chain of sub-blocks; the end of the file ends it too.
  uint8_t scratch[scratchSize];
  // A length is one byte, so at most 255, and fits scratch; 0 closes the chain and -1 is the end
  // of the file.
  for (int length = Readbyte(); length > 0; length = Readbyte()) {
    if (Readblock(scratch, static_cast<uint32_t>(length)) < static_cast<uint32_t>(length)) return;
  }
}

void Readimagedescriptor() {
  uint8_t descriptor[9];
  Readblock(descriptor, sizeof descriptor);
  GifImage& image = gifImage;
  image.imageLeft = Littleendian(descriptor);
  image.imageTop = Littleendian(descriptor + 2);
  image.imageWidth = Littleendian(descriptor + 4);
  image.imageHeight = Littleendian(descriptor + 6);
  // A width of 0 at column 0 wraps to 65535.
  image.imageRight = static_cast<uint16_t>(image.imageLeft + image.imageWidth - 1);
  image.imageBottom = static_cast<uint16_t>(image.imageTop + image.imageHeight - 1);
  const uint8_t packed = descriptor[8];
  image.hasLocalTable = (packed & 0x80) != 0;
  image.interlaced = (packed & 0x40) != 0;
  if (image.hasLocalTable) {
    gifPicture.colorCount = static_cast<int16_t>(1 << ((packed & 7) + 1));
    Readblock(image.localColorTable, 3U * static_cast<uint32_t>(gifPicture.colorCount));
    image.colorTable = image.localColorTable;
  } else if (gifPicture.hasGlobalTable) {
    // Worked out again because an earlier image's local table may have overwritten colorCount.
    gifPicture.colorCount = static_cast<int16_t>(1 << gifPicture.globalTableBits);
    image.colorTable = gifPicture.globalColorTable;
  } else {
    Fatalerror("no colormap present for image");
  }
}
