/*
 * Checks how a command line is divided between the host and the program it runs. Parse puts a
 * program name before the words, passes them to ParseHostOptions and returns the options, or
 * nothing with the reason in an error string. Tests of good input read the fields and
 * programArguments, in which firstPicture and pictureEnd bound the picture names; tests of bad
 * input compare the exact message. Others walk the tables of host options, boards and displays and
 * the letters of optionString, so a new row is held to the same rules as the old ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frame/options.h"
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
  // The pointers refer to the strings in words, so the program name has to be inserted before this
  // loop: a later insert could leave them dangling. No null pointer closes the list; the count
  // passed below bounds it.
  for (const std::string& word : words) arguments.push_back(word.c_str());
  std::string ignored;
  // The parser writes to a reference, so a caller that passes no error string gets a local one
  // that is thrown away.
  return host::ParseHostOptions(static_cast<int>(arguments.size()), arguments.data(), error ? *error : ignored);
}

TEST(HostOptionsTest, DefaultsWithoutHostOptions) {
  auto options = Parse({"-m", "PIC.GIF"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->display, "auto");
  EXPECT_EQ(options->machine.adapter, pc::AdapterKind::tseng4);
  // 0 is what stands here when no --vram is given.
  EXPECT_EQ(options->machine.videoMemoryKB, 0u);
  EXPECT_TRUE(options->machine.mounts.empty());
  // Compared with a default MachineConfig and not with a number, so the default may change without
  // this test.
  EXPECT_EQ(options->machine.farHeapKB, pc::MachineConfig{}.farHeapKB);
  EXPECT_TRUE(options->keys.Keys().empty());
  EXPECT_TRUE(options->snapshotDirectory.empty());
  EXPECT_FALSE(options->mute);
  EXPECT_EQ(options->programArguments, (std::vector<std::string>{"velmo", "-m", "PIC.GIF"}));
}

TEST(HostOptionsTest, EveryHostOptionIsReadAndRemovedWhereverItStands) {
  testing_support::TemporaryDirectory c, d;
  // Mixes values after "=" with values in the next word, and puts host options before, between and
  // after the program's own words, so that taking one out must not part -v from vga256.
  auto options = Parse({"--display=none", "-v", "vga256", "--adapter", "paradise", "--vram=512",
                        "--mount=C:" + c.Path(), "PIC.GIF", "--mount=d:" + d.Path(), "--farheap=128",
                        "--keys=x{Enter}", "--snapshot", "shots", "--mute", "-m", "--integer"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->display, "none");
  EXPECT_EQ(options->machine.adapter, pc::AdapterKind::paradise);
  EXPECT_EQ(options->machine.videoMemoryKB, 512u);
  ASSERT_EQ(options->machine.mounts.size(), 2u);
  EXPECT_EQ(options->machine.mounts[0].letter, 'C');
  EXPECT_EQ(options->machine.mounts[0].hostPath, c.Path());
  // The letter was typed as a small d; drive letters are stored as capitals.
  EXPECT_EQ(options->machine.mounts[1].letter, 'D');
  EXPECT_EQ(options->machine.farHeapKB, 128u);
  // Two keys: the character x and the named key in braces.
  EXPECT_EQ(options->keys.Keys().size(), 2u);
  EXPECT_EQ(options->snapshotDirectory, "shots");
  EXPECT_TRUE(options->mute);
  EXPECT_TRUE(options->integer);
  // -m was typed after PIC.GIF and still comes before it.
  EXPECT_EQ(options->programArguments, (std::vector<std::string>{"velmo", "-v", "vga256", "-m", "PIC.GIF"}));
}

TEST(HostOptionsTest, TheProgramsOptionsComeFirstInTheirOrderThenThePicturesThenTheWordsAfterDoubleDash) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> program;  // after "velmo"
    size_t pictures;
  };
  // In the row with -5, -b takes the next word although it begins with a dash, and the b that ends
  // -mb takes b.gif. That leaves a.gif and c.gif as the two pictures, moved behind the options.
  const std::vector<Case> cases{
      {{"FILE", "-v", "vga256", "-b", "20"}, {"-v", "vga256", "-b", "20", "FILE"}, 1},
      {{"-v", "vga256", "-b", "20", "FILE"}, {"-v", "vga256", "-b", "20", "FILE"}, 1},
      // The scanner decides what is a value: the word after -b, whatever it begins with.
      {{"a.gif", "-b", "-5", "-mb", "b.gif", "c.gif"}, {"-b", "-5", "-mb", "b.gif", "a.gif", "c.gif"}, 2},
      {{"-mn", "-x-50", "-b150", "pic"}, {"-mn", "-x-50", "-b150", "pic"}, 1},
      {{"-b", "--mute"}, {"-b", "--mute"}, 0},
      {{"a.gif", "", "b.gif"}, {"a.gif", "b.gif"}, 2},
      // After "--", everything goes as typed, host options and empty words too.
      {{"-m", "a.gif", "--", "-q", "--mute", "b.gif", "--"}, {"-m", "a.gif", "-q", "--mute", "b.gif", "--"}, 1},
      {{"--", "-b", "20"}, {"-b", "20"}, 0},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto options = Parse(c.words, &error);
    ASSERT_TRUE(options) << error;
    std::vector<std::string> expected = c.program;
    expected.insert(expected.begin(), "velmo");
    EXPECT_EQ(options->programArguments, expected) << testing::PrintToString(c.words);
    // pictureEnd is one past the last picture. Names after "--" are not counted: the row with "--"
    // in its middle has a.gif and b.gif but one picture.
    EXPECT_EQ(options->pictureEnd - options->firstPicture, c.pictures) << testing::PrintToString(c.words);
    for (size_t i = options->firstPicture; i < options->pictureEnd; ++i)
      EXPECT_FALSE(options->programArguments[i].starts_with('-')) << testing::PrintToString(c.words);
    // Two rows contain --mute, once as the value of -b and once after "--"; in neither place may
    // it act as the host option.
    EXPECT_FALSE(options->mute) << testing::PrintToString(c.words);
  }
}

TEST(HostOptionsTest, AHostOptionsLetterIsNoneOfTheProgramsAndTakesItsValueAttachedOrNext) {
  for (const host::HostOption& option : host::HostOptionTable()) {
    // 0 marks an option that has only its long name.
    if (option.letter == 0) continue;
    // optionString holds the program's own letters, and one found in both places would have two
    // meanings in the same command line.
    EXPECT_EQ(std::string_view(optionString).find(option.letter), std::string_view::npos) << option.name;
    const std::string letter = "-" + std::string(1, option.letter);
    std::string alone, attached, separate;
    // A letter alone must parse exactly when its option takes no value.
    EXPECT_EQ(Parse({letter}, &alone).has_value(), option.value.empty()) << option.name;
    if (option.value.empty()) continue;
    EXPECT_NE(alone.find("needs a value"), std::string::npos) << alone;
    // 0 is not a good value for every option, so success is not demanded. What must hold is that
    // the attached form and the separate one end alike, with the same message if both are refused.
    const bool attachedGood = Parse({letter + "0", "-m"}, &attached).has_value();
    EXPECT_EQ(Parse({letter, "0", "-m"}, &separate).has_value(), attachedGood) << option.name;
    if (!attachedGood) {
      EXPECT_EQ(attached, separate);
    }
  }
}

TEST(HostOptionsTest, EveryAdapterNameIsKnown) {
  for (const pc::BoardInfo& board : pc::Boards()) EXPECT_EQ(host::AdapterNamed(board.name), board.kind) << board.name;
  EXPECT_EQ(host::AdapterNamed("tseng4"), pc::AdapterKind::tseng4);
  EXPECT_FALSE(host::AdapterNamed("svga"));
  // Names are matched by case: vga is a board, VGA is not.
  EXPECT_FALSE(host::AdapterNamed("VGA"));
}

TEST(HostOptionsTest, HelpAndVersionEndTheScanWhateverFollows) {
  for (auto [word, request] : {std::pair{"--help", HostOptions::Request::help},
                               std::pair{"--version", HostOptions::Request::version}}) {
    // --colour=red and -q are errors in an ordinary command line; here they follow the request and
    // must not be reached.
    auto options = Parse({"--mute", "pic.gif", word, "--colour=red", "-q"});
    ASSERT_TRUE(options) << word;
    EXPECT_EQ(options->request, request);
  }
  std::string why;
  auto plain = Parse({"-m"}, &why);
  ASSERT_TRUE(plain) << why;
  EXPECT_EQ(plain->request, HostOptions::Request::run);
}

TEST(HostOptionsTest, EveryDisplayOfTheTableIsAcceptedAndNamedWhenOneIsNot) {
  std::string error;
  // Parse accepts any display name, and only CheckDisplay compares it with the table. The
  // dereference relies on that.
  EXPECT_FALSE(host::CheckDisplay(*Parse({"--display=tv"}), error));
  EXPECT_EQ(error, "--display=tv: the display is none, auto, terminal or window");
  for (const host::DisplayRow& display : host::Displays()) {
    auto options = Parse({"--display=" + std::string(display.name)});
    ASSERT_TRUE(options) << display.name;
    std::string unused;
    EXPECT_TRUE(host::CheckDisplay(*options, unused)) << display.name;
    EXPECT_EQ(options->display, display.name);
    EXPECT_TRUE(options->displayNamed);
    // error still holds the message about tv from above, which has to list each display of the
    // table.
    EXPECT_NE(error.find(std::string(display.name)), std::string::npos) << error;
    // The line break and blanks around the name tie the match to the start of a help line, so a
    // mention elsewhere in the text does not count.
    EXPECT_NE(host::HelpText().find("\n  " + std::string(display.name) + " "), std::string::npos) << display.name;
  }
  // This tells a display that was typed from the default: both --display=auto and no option at all
  // give "auto".
  EXPECT_FALSE(Parse({})->displayNamed);
}

TEST(HostOptionsTest, HelpListsEveryHostOptionAndEveryLetterOfTheProgramWithinEightyColumns) {
  const std::string help = host::HelpText();
  for (const host::HostOption& option : host::HostOptionTable())
    EXPECT_NE(help.find("\n  --" + std::string(option.name)), std::string::npos) << option.name;
  EXPECT_NE(help.find("man velmo"), std::string::npos);
  // A colon in optionString marks the letter before it as taking a value and is no option itself.
  for (const char* letter = optionString; *letter != '\0'; ++letter)
    if (*letter != ':') {
      EXPECT_NE(help.find("-" + std::string(1, *letter) + " "), std::string::npos) << *letter;
    }
  EXPECT_NE(help.find("vga256x"), std::string::npos) << "and the video modes";
  size_t start = 0;
  // Measures each line without its line break. Text after the last line break would not be
  // measured.
  for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
}

TEST(HostOptionsTest, BadHostOptionsAreErrorsThatSayWhy) {
  // A directory that exists, so that the second mount of it fails for the drive letter used twice
  // and not for a missing path.
  testing_support::TemporaryDirectory drive;
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // The row with --display=tv and --export reports the missing value, as display names are not
  // checked at this stage. The row with control bytes expects them quoted as $'\033' and $'\007',
  // so the message sends no raw escape sequence to the terminal. Memory size and board are
  // compared whichever comes first, and the message names --vram in both orders. --mount=c:
  // collides with C: because the letters are stored as capitals.
  const std::vector<Case> cases{
      {{"--colour=red"}, "--colour=red: unknown host option (velmo --help lists them)"},
      {{"a.gif", "--Help"}, "--Help: unknown host option (velmo --help lists them)"},
      {{"---"}, "---: unknown host option (velmo --help lists them)"},
      {{"--display"}, "--display needs a value (--display=NAME)"},
      {{"--display=tv", "--export"}, "--export needs a value (--export=FILE)"},
      {{"-q", "a.gif"}, "-q: unknown option (velmo --help lists them)"},
      {{"a.gif", "-mqn"}, "-mqn: -q is no option (velmo --help lists them)"},
      {{"-m:"}, "-m:: -: is no option (velmo --help lists them)"},
      {{"-"}, "a lone -: no option letter (velmo --help lists them)"},
      {{"a.gif", "-b"}, "-b needs a value after it"},
      {{"-v", ""}, "-v needs a value after it"},
      {{"-v", "vga 256"}, "'vga 256': the program's options and values hold no blanks"},
      {{"--mount=C:no/\x1b]0;x\x07"}, "'--mount=C:no/'$'\\033'']0;x'$'\\007': 'no/'$'\\033'']0;x'$'\\007' is not a directory"},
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
    // The whole text is compared, so any change of wording in the parser has to be made here too.
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
