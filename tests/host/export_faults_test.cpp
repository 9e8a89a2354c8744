// Exports and snapshots that lose nothing: an export never replaces its own picture, any
// output name the file system takes works, a file system that fills up leaves no cut
// file, and an animation's long delays are recorded as they are.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/gif_encoder.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"
#include "test_pictures.h"
#include "velmo_process.h"

namespace {

using frontend_test::Outcome;
using frontend_test::ReadFile;
using frontend_test::RunVelmo;
using frontend_test::VelmoSettings;
using testing_support::TemporaryDirectory;

// The pictures lie in drive_, where the runs find them by relative name, and the ordinary exports
// go to out_, so a listing of out_ shows just what the runs left there.
class ExportFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(frontend_test::VelmoPath())) GTEST_SKIP() << "velmo is not built";
    picture_ = drive_.WriteFile("QUARTERS.GIF", frontend_test::QuartersGif());
  }
  Outcome Run(std::vector<std::string> words, long long fileSizeLimit = 0) {
    return RunVelmo(words, VelmoSettings{drive_.Path(), {}, {}, fileSizeLimit});
  }
  // The order of a directory iterator is unspecified, so the names are sorted to be comparable.
  // Folders are listed too, but not entered.
  std::vector<std::string> Names(const std::string& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TemporaryDirectory drive_, out_;
  std::string picture_;
};

TEST_F(ExportFaults, AnExportThatIsThePictureItselfIsRefusedBeforeAnyWork) {
  // Both links reach the picture under another name. The hard link has no target to resolve, so
  // comparing paths is not enough to recognise it; the file's identity has to be compared.
  std::filesystem::create_symlink(picture_, drive_.Path() + "/link.gif");
  std::filesystem::create_hard_link(picture_, drive_.Path() + "/hard.gif");
  const std::string original = ReadFile(picture_);
  // The fourth spelling leaves the folder and comes back by its name: for /tmp/a it is
  // /tmp/a/../a/QUARTERS.GIF.
  for (const std::string& spelling : {std::string("QUARTERS.GIF"), std::string("./QUARTERS.GIF"), picture_,
                                      drive_.Path() + "/../" + std::filesystem::path(drive_.Path()).filename().string() +
                                          "/QUARTERS.GIF",
                                      std::string("link.gif"), std::string("hard.gif")}) {
    const Outcome run = Run({"--export=" + spelling, "-v", "ega", "QUARTERS.GIF"});
    EXPECT_EQ(run.status, 2) << spelling;
    // The whole error output is compared, so the message must repeat the spelling as given and
    // nothing may follow it.
    EXPECT_EQ(run.err, "velmo: --export=" + spelling + ": that is the picture itself; the export would replace it\n");
    EXPECT_EQ(ReadFile(picture_), original) << spelling;
  }
}

TEST_F(ExportFaults, OutputNamesUpToTheFileSystemsLongestWork) {
  // Common Linux file systems allow 255 bytes in a name. An export that first wrote to the
  // output's name with a longer ending would have no room for it at 255 and little at 248.
  for (size_t length : {248u, 255u}) {
    for (const char* extension : {".png", ".gif"}) {
      // The length includes the four characters of the extension, so 255 means 251 times x.
      const std::string path = out_.Path() + "/" + std::string(length - 4, 'x') + extension;
      const Outcome run = Run({"--export=" + path, "QUARTERS.GIF"});
      EXPECT_EQ(run.status, 0) << length << extension << ": " << run.err;
      EXPECT_TRUE(std::filesystem::exists(path)) << length << extension;
    }
  }
  // Two lengths by two extensions make four files; a fifth would be a leftover.
  EXPECT_EQ(Names(out_.Path()).size(), 4u);
}

// A file-size limit stands for a full file system: writes past it fail as on a full disk.
TEST_F(ExportFaults, AFullFileSystemEndsTheRunWithStatusThreeAndNoCutFile) {
  const std::string shots = out_.Path() + "/shots";
  struct Case {
    std::vector<std::string> words;
    std::string directory, written;
  };
  const Case cases[] = {
      {{"--display=none", "--snapshot=" + shots, "QUARTERS.GIF"}, shots, shots + "/0001.png"},
      {{"--export=" + out_.Path() + "/q.png", "QUARTERS.GIF"}, out_.Path(), out_.Path() + "/q.png"},
      {{"--export=" + out_.Path() + "/q.gif", "QUARTERS.GIF"}, out_.Path(), out_.Path() + "/q.gif"},
  };
  for (const Case& c : cases) {
    // The first case makes the shots folder inside out_, and it stays there for the two others.
    std::filesystem::create_directories(c.directory);
    const Outcome run = Run(c.words, 100);
    EXPECT_EQ(run.status, 3) << c.written << ": " << run.err;
    EXPECT_NE(run.err.find(c.written + ": File too large"), std::string::npos) << run.err;
    // The first case must leave shots empty. The two others list out_ itself, where the shots
    // folder is the one name allowed.
    EXPECT_TRUE(Names(c.directory).empty() || Names(c.directory) == std::vector<std::string>{"shots"}) << c.written;
  }
}

// A frame shown for the longest time a GIF can hold (655.35 s) is recorded with it; the
// export takes no real time for it (bench/batch_bench.cpp measures its cost).
TEST_F(ExportFaults, TheLongestDelayIsRecordedAsItIs) {
  giftest::Picture picture;
  picture.width = 64;
  picture.height = 48;
  picture.globalTable = {{0, 0, 0}, {255, 255, 255}};
  // Delays count hundredths of a second, so 0xFFFF is 65535, or 655.35 s. The short delay after it
  // shows that the next frame keeps its own.
  for (uint16_t delay : {uint16_t{0xFFFF}, uint16_t{7}}) {
    // The number of frames so far serves as the colour index, 0 and then 1, so the second frame
    // differs from the first.
    giftest::Frame frame{0, 0, 64, 48, std::vector<uint8_t>(64 * 48, static_cast<uint8_t>(picture.frames.size())), {}, false};
    frame.delay = delay;
    frame.disposal = 1;
    picture.frames.push_back(frame);
  }
  const std::vector<uint8_t> bytes = giftest::EncodeGif(picture);
  drive_.WriteFile("LONG.GIF", std::string(bytes.begin(), bytes.end()));
  const std::string path = out_.Path() + "/long.gif";
  const Outcome run = Run({"--export=" + path, "LONG.GIF"});
  ASSERT_EQ(run.status, 0) << run.err;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(gif, nullptr);
  // The slurp loads all images with their extension blocks, which the loop below reads from
  // memory.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  // Exactly two images: a long delay must not be split over repeated frames.
  ASSERT_EQ(gif->ImageCount, 2);
  std::vector<int> delays;
  for (int i = 0; i < gif->ImageCount; ++i) {
    // Zeroed for each frame, so a frame without a control block counts as delay 0 and fails the
    // comparison.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    delays.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  EXPECT_EQ(delays, (std::vector<int>{0xFFFF, 7}));
}

}  // namespace
