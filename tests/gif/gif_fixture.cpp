/*
 * Runs the picture program on an emulated machine for tests and scripts the keys it receives.
 * SetUp makes a fresh directory and boots a machine on it; Show writes a GIF there, opens it,
 * displays it and closes it again, booting anew only when the mode needs another adapter. The host
 * counts key tests and slept time, and pushes scheduled keys as those counters reach their marks.
 * The open picture is a global, so it is closed before its machine goes away.
 */
#include "gif/gif_fixture.h"

#include <unistd.h>

#include <optional>
#include <ostream>

#include "frame/settings.h"
#include "gif/display.h"
#include "pc/pc.h"
#include "shell/command.h"
#include "support/picture_machine.h"
#include "support/pixel_index.h"

namespace giftest {

const Mode egaMode{"ega", pc::AdapterKind::ega, EGA, 640, 350};
const Mode vga16Mode{"vga16", pc::AdapterKind::vga, VGA16, 640, 480};
const Mode vga256Mode{"vga256", pc::AdapterKind::vga, VGA256, 320, 200};
const Mode vga256xMode{"vga256x", pc::AdapterKind::vga, VGA256X, 360, 480};
const Mode svgaMode{"svga", pc::AdapterKind::tseng4, SVGA, 640, 480};

void ScriptedHost::WaitForKey(pc::Machine& machine) {
  ++blockingReads;
  const pc::ScanOut screen = machine.Scanout();
  if (screen.text) {
    // Rows count from 0, so 23 is the message row, row 24. A blank row is stored as an empty
    // string: npos + 1 wraps to 0.
    const auto row = screen.characters.begin() + 23 * screen.columns;
    std::string text(row, row + screen.columns);
    messages.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  pc::Key key = pc::Keyboard::escape;
  if (!blockingKeys.empty()) {
    key = blockingKeys.front();
    blockingKeys.pop_front();
  }
  machine.Keys().Push(key);
}

void ScriptedHost::Poll(pc::Machine& machine) {
  ++polls;
  for (auto it = atPoll_.begin(); it != atPoll_.end();) {
    // Keys due at the same key test are pushed in the order they were scheduled, each only once.
    if (it->when <= polls) {
      machine.Keys().Push(it->key);
      it = atPoll_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScriptedHost::Sleep(pc::Machine& machine, uint32_t milliseconds) {
  sleptMs += milliseconds;
  for (auto it = afterSleep_.begin(); it != afterSleep_.end();) {
    // Compares with the running total, so a long sleep that jumps past the mark still delivers the
    // key.
    if (it->when <= sleptMs) {
      machine.Keys().Push(it->key);
      it = afterSleep_.erase(it);
    } else {
      ++it;
    }
  }
}

void ScriptedHost::Speaker(pc::Machine&, uint32_t frequencyHz) {
  if (frequencyHz != 0) ++tones;
}

// Counted from now: with 5 polls made, PressAtPoll(3, key) is due at poll 8.
void ScriptedHost::PressAtPoll(uint32_t poll, pc::Key key) { atPoll_.push_back({polls + poll, key}); }

void ScriptedHost::PressAfterSleep(uint32_t milliseconds, pc::Key key) {
  afterSleep_.push_back({sleptMs + milliseconds, key});
}

void MachineTest::SetUp() {
  directory_ = std::filesystem::temp_directory_path() /
               ("velmo-gif-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(directory_);
  std::filesystem::create_directories(directory_);
  Boot();
}

void MachineTest::TearDown() {
  Closepicture();
  pc::MakeCurrent(nullptr);
  machine_.reset();
  std::filesystem::remove_all(directory_);
}

void MachineTest::Boot(pc::AdapterKind adapter, uint32_t farHeapKB) {
  Closepicture();
  pc::MakeCurrent(nullptr);
  machine_.reset();
  machine_ = testing_support::MakePictureMachine(adapter, directory_, host_, farHeapKB);
  testing_support::StartPictureProgram(*machine_);
}

void MachineTest::Openpicture(const std::vector<uint8_t>& gif, const std::string& name) {
  Closepicture();
  testing_support::WriteHostFile(directory_ / name, gif.data(), gif.size());
  // The stream gets this buffer, so it is resized only after the previous picture is closed.
  streamBuffer_.assign(pictureBufferSize, 0);
  ASSERT_NE(testing_support::OpenPictureFile(name, streamBuffer_.data(), streamBuffer_.size()), nullptr);
}

void MachineTest::Closepicture() {
  // Clearing the pointer makes a second call harmless.
  if (pictureFile != nullptr && machine_ != nullptr) pc::Fclose(pictureFile);
  pictureFile = nullptr;
}

void MachineTest::Show(const std::vector<uint8_t>& gif, const Mode& mode, const std::string& name) {
  if (machine_->Config().adapter != mode.adapter) {
    // Boot starts the program afresh, so the test's settings are carried across it.
    const ViewSettings settings = viewSettings;
    Boot(mode.adapter);
    viewSettings = settings;
  }
  VideoType = mode.videoType;
  Openpicture(gif, name);
  Showgif();
  Closepicture();
}

Pixel Screenpixel(const pc::ScanOut& screen, int x, int y) {
  const std::optional<size_t> at = testing_support::PixelIndex(screen.width, screen.height, screen.rgb.size(), x, y, 3);
  // Dacpixel yields at most 63 (255 >> 2), so a point off the screen never equals a real colour.
  if (!at) return {0xFF, 0xFF, 0xFF};  // no 6-bit colour
  return Dacpixel(screen.rgb[*at], screen.rgb[*at + 1], screen.rgb[*at + 2]);
}

Pixel Dacpixel(uint8_t red, uint8_t green, uint8_t blue) {
  return {static_cast<uint8_t>(red >> 2), static_cast<uint8_t>(green >> 2), static_cast<uint8_t>(blue >> 2)};
}

void PrintTo(const Pixel& pixel, std::ostream* out) {
  *out << "(" << int{pixel.red} << "," << int{pixel.green} << "," << int{pixel.blue} << ")";
}

}  // namespace giftest
