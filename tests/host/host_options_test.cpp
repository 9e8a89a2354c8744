#include <gtest/gtest.h>

#include "host/display.h"
#include "host/host_options.h"
#include "host/usage.h"
#include "pc/svga/boards.h"
#include "support/temporary_directory.h"

namespace {

using host::HostOptions;

std::optional<HostOptions> Parse(std::vector<std::string> words, std::string* error = nullptr) {
  words.insert(words.begin(), "velmo");
  std::vector<const char*> arguments;
  for (const std::string& word : words) arguments.push_back(word.c_str());
  std::string ignored;
  return host::ParseHostOptions(static_cast<int>(arguments.size()), arguments.data(), error ? *error : ignored);
}

TEST(HostOptionsTest, DefaultsWithoutHostOptions) {
  auto options = Parse({"-m", "PIC.GIF"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->display, "auto");
  EXPECT_EQ(options->machine.adapter, pc::AdapterKind::tseng4);
  EXPECT_EQ(options->machine.videoMemoryKB, 0u);
  EXPECT_TRUE(options->machine.mounts.empty());
  EXPECT_EQ(options->machine.farHeapKB, pc::MachineConfig{}.farHeapKB);
  EXPECT_TRUE(options->keys.Keys().empty());
  EXPECT_TRUE(options->snapshotDirectory.empty());
  EXPECT_FALSE(options->mute);
  EXPECT_EQ(options->programArguments, (std::vector<std::string>{"velmo", "-m", "PIC.GIF"}));
}

TEST(HostOptionsTest, EveryHostOptionIsReadAndRemoved) {
  testing_support::TemporaryDirectory c, d;
  auto options = Parse({"--display=none", "--adapter=paradise", "--vram=512", "--mount=C:" + c.Path(),
                        "--mount=d:" + d.Path(), "--farheap=128", "--keys=x{Enter}", "--snapshot=shots",
                        "--mute", "--integer", "-v", "vga256", "--keys=not-a-host-option"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->display, "none");
  EXPECT_EQ(options->machine.adapter, pc::AdapterKind::paradise);
  EXPECT_EQ(options->machine.videoMemoryKB, 512u);
  ASSERT_EQ(options->machine.mounts.size(), 2u);
  EXPECT_EQ(options->machine.mounts[0].letter, 'C');
  EXPECT_EQ(options->machine.mounts[0].hostPath, c.Path());
  EXPECT_EQ(options->machine.mounts[1].letter, 'D');
  EXPECT_EQ(options->machine.farHeapKB, 128u);
  EXPECT_EQ(options->keys.Keys().size(), 2u);
  EXPECT_EQ(options->snapshotDirectory, "shots");
  EXPECT_TRUE(options->mute);
  EXPECT_TRUE(options->integer);
  // Host options end at the first word of the program's.
  EXPECT_EQ(options->programArguments,
            (std::vector<std::string>{"velmo", "-v", "vga256", "--keys=not-a-host-option"}));
}

TEST(HostOptionsTest, EveryAdapterNameIsKnown) {
  for (const pc::BoardInfo& board : pc::Boards()) EXPECT_EQ(host::AdapterNamed(board.name), board.kind) << board.name;
  EXPECT_EQ(host::AdapterNamed("tseng4"), pc::AdapterKind::tseng4);
  EXPECT_FALSE(host::AdapterNamed("svga"));
  EXPECT_FALSE(host::AdapterNamed("VGA"));
}

TEST(HostOptionsTest, OtherDoubleDashWordsArePassedOnToTheProgram) {
  for (const char* word : {"--", "--Help", "--x1", "---"}) {
    auto options = Parse({word, "--mute"});
    ASSERT_TRUE(options) << word;
    EXPECT_FALSE(options->mute) << word;
    EXPECT_EQ(options->programArguments, (std::vector<std::string>{"velmo", word, "--mute"}));
  }
}

TEST(HostOptionsTest, HelpAndVersionEndTheScanWhateverFollows) {
  for (auto [word, request] : {std::pair{"--help", HostOptions::Request::help},
                               std::pair{"--version", HostOptions::Request::version}}) {
    auto options = Parse({"--mute", word, "--colour=red", "-m"});
    ASSERT_TRUE(options) << word;
    EXPECT_EQ(options->request, request);
  }
  EXPECT_EQ(Parse({"-m"})->request, HostOptions::Request::run);
}

TEST(HostOptionsTest, EveryDisplayOfTheTableIsAcceptedAndNamedWhenOneIsNot) {
  std::string error;
  EXPECT_FALSE(host::CheckDisplay(*Parse({"--display=tv"}), error));
  EXPECT_EQ(error, "--display=tv: the display is none, auto, terminal or window");
  for (const host::DisplayRow& display : host::Displays()) {
    auto options = Parse({"--display=" + std::string(display.name)});
    ASSERT_TRUE(options) << display.name;
    std::string unused;
    EXPECT_TRUE(host::CheckDisplay(*options, unused)) << display.name;
    EXPECT_EQ(options->display, display.name);
    EXPECT_TRUE(options->displayNamed);
    EXPECT_NE(error.find(std::string(display.name)), std::string::npos) << error;
    EXPECT_NE(host::HelpText().find("\n  " + std::string(display.name) + " "), std::string::npos) << display.name;
  }
  EXPECT_FALSE(Parse({})->displayNamed);
}

TEST(HostOptionsTest, HelpListsEveryHostOptionWithinEightyColumns) {
  const std::string help = host::HelpText();
  for (const host::HostOption& option : host::HostOptionTable())
    EXPECT_NE(help.find("\n  --" + std::string(option.name)), std::string::npos) << option.name;
  EXPECT_NE(help.find("man velmo"), std::string::npos);
  size_t start = 0;
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

TEST(HostOptionsTest, BadHostOptionsAreErrorsThatSayWhy) {
  testing_support::TemporaryDirectory drive;
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const std::vector<Case> cases{
      {{"--colour=red"}, "--colour=red: unknown host option"},
      {{"--display"}, "--display needs a value (--display=NAME)"},
      {{"--adapter=s3"}, "--adapter=s3: unknown adapter; one of ega, vga, aheada, aheadb, ativga, chipstech, "
                         "cirrus, everex, oaktech, paradise, trident, tseng, tseng4, video7"},
      {{"--vram=768"}, "--vram=768: video memory is 256, 512 or 1024 (KB)"},
      {{"--vram=512k"}, "--vram=512k: video memory is 256, 512 or 1024 (KB)"},
      {{"--vram=512", "--adapter=vga"},
       "--vram=512: the IBM VGA board (vga) has 256 KB of video memory, not 512 KB"},
      {{"--adapter=cirrus", "--vram=1024"},
       "--vram=1024: the Cirrus Logic CL-GD 610/620 board (cirrus) has 256 KB of video memory, not 1024 KB"},
      {{"--farheap=641"}, "--farheap=641: the far heap is 0 to 640 (KB)"},
      {{"--farheap=-1"}, "--farheap=-1: the far heap is 0 to 640 (KB)"},
      {{"--mount=C"}, "--mount=C: write --mount=X:HOSTDIR, X a drive letter"},
      {{"--mount=1:pictures"}, "--mount=1:pictures: write --mount=X:HOSTDIR, X a drive letter"},
      {{"--mount=C:/no/such/directory"}, "--mount=C:/no/such/directory: /no/such/directory is not a directory"},
      {{"--mount=C:" + drive.Path(), "--mount=c:" + drive.Path()},
       "--mount=c:" + drive.Path() + ": drive C: is mounted twice"},
      {{"--keys={Nope}"}, "--keys={Nope}: unknown key name {Nope}"},
      {{"--snapshot="}, "--snapshot=: a directory is needed"},
      {{"--export="}, "--export=: a file is needed (FILE.png or FILE.gif)"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"--help=me"}, "--help takes no value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Parse(c.words, &error)) << c.words[0];
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
