// Keys typed through a key script on the headless host: "{now}" presses a key at the
// program's next key test, which is how a key reaches a decode or a delay in progress.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/settings.h"
#include "gif/display.h"
#include "gif/gif_fixture.h"
#include "gif/stream.h"
#include "pc/clock.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "support/gif_builder.h"
#include "support/gif_encoder.h"
#include "support/photo.h"
#include "support/picture_machine.h"
#include "support/test_machine.h"

namespace giftest {
namespace {

const Palette blackAndWhite = {{0, 0, 0}, {255, 255, 255}};

// Shows the file in the 320 x 200 mode on a machine whose keys come from the script;
// elapsedMs is the machine time the display took.
pc::ScanOut Showwithkeys(const std::vector<uint8_t>& gif, const std::string& keys, uint64_t* elapsedMs = nullptr) {
  testing_support::TestMachineOptions options;
  options.adapter = pc::AdapterKind::vga;
  options.keys = keys;
  testing_support::TestMachine machine(options);
  testing_support::StartPictureProgram(machine.Machine());
  machine.Files().WriteFile("VELMOK.GIF", std::string(gif.begin(), gif.end()));
  static char buffer[pictureBufferSize];
  testing_support::OpenPictureFile("VELMOK.GIF", buffer, sizeof buffer);
  VideoType = VGA256;
  Showgif();
  pc::Fclose(pictureFile);
  pictureFile = nullptr;
  EXPECT_FALSE(pc::Kbhit());  // every key of the script has been read
  if (elapsedMs != nullptr) *elapsedMs = machine.Machine().Time().NowMs();
  return machine.Machine().Scanout();
}

TEST(KeyScript, AKeyPressedNowStopsTheDecodeAndEndsTheDisplay) {
  Picture picture;
  picture.width = 320;
  picture.height = 200;
  picture.globalTable = blackAndWhite;
  picture.frames.push_back(Frame{0, 0, 320, 200, Flatcolour(320, 200, 1), {}});
  picture.frames.push_back(Frame{0, 0, 320, 200, Flatcolour(320, 200, 1), {}});
  // The key is seen at the first sub-block: nothing is drawn, the second image is not
  // shown, and the final key wait takes that same key.
  const pc::ScanOut screen = Showwithkeys(EncodeGif(picture), "{now}x");
  EXPECT_EQ(Screenpixel(screen, 160, 100), (Pixel{0, 0, 0}));
}

TEST(KeyScript, AKeyPressedNowCutsADelayShort) {
  // An image without data (no key test while decoding) and a delay of 655 seconds, then
  // a white image: the key ends the delay at its first step and the white image shows.
  GifBuilder gif;
  gif.Header().ScreenWithTable(320, 200, blackAndWhite).Control(1, 65535).Image(0, 0, 320, 200).Raster(2, {});
  gif.Image(0, 0, 320, 200).Raster(2, LzwEncode(Flatcolour(320, 200, 1), 2)).Trailer();
  uint64_t elapsedMs = 0;
  const pc::ScanOut screen = Showwithkeys(gif.Data(), "{now}x y", &elapsedMs);
  EXPECT_EQ(Screenpixel(screen, 160, 100), (Pixel{63, 63, 63}));
  EXPECT_EQ(elapsedMs, 10U + 30U);  // one step of the delay, and the tone
}

}  // namespace
}  // namespace giftest
