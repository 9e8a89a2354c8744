// --export-dir end to end: each output is what --export writes for its picture alone, in
// the folder its path gives; usage errors are refused before any work; failed pictures are
// named and the others written; --update resumes; a signal stops the batch with every
// written file complete; GNU parallel's split of a list writes what one run writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "support/gif_encoder.h"
#include "support/png_reader.h"
#include "support/temporary_directory.h"
#include "test_pictures.h"
#include "velmo_process.h"

namespace {

using frontend_test::Outcome;
using frontend_test::ReadFile;
using frontend_test::RunVelmo;
using frontend_test::StartedVelmo;
using frontend_test::VelmoSettings;
using testing_support::TemporaryDirectory;

// Two frames, so that a GIF export has more than one.
std::string Blinker() {
  // Both frames cover the whole 40 x 30 picture, 1200 pixels of a single index each: 0 gives a
  // black frame, 1 a yellow one.
  giftest::Picture picture;
  picture.width = 40;
  picture.height = 30;
  picture.globalTable = {{0, 0, 0}, {255, 255, 0}};
  for (uint8_t colour : {uint8_t{0}, uint8_t{1}}) {
    giftest::Frame frame{0, 0, 40, 30, std::vector<uint8_t>(40 * 30, colour), {}, false};
    frame.delay = 10;
    picture.frames.push_back(frame);
  }
  const std::vector<uint8_t> bytes = giftest::EncodeGif(picture);
  return std::string(bytes.begin(), bytes.end());
}

// A literal's bytes, its NUL bytes included.
template <size_t size>
std::string Nul(const char (&text)[size]) {
  // The array size counts the terminator that the compiler adds, so size - 1 drops that byte
  // alone. "sub/deep/BLINK.GIF\0" is an array of 20 and gives 19 bytes, the written NUL last. A
  // string built from the pointer without a length would end at the first NUL.
  return std::string(text, size - 1);
}

// Each test gets its own folder tree under root_. Pictures inside work_ are named by relative
// paths, those in elsewhere and up by an absolute path or through "..", so that the tests reach
// each way an output path is chosen.
class BatchExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp returns at once and keeps the test body from running, so no test sees the
    // empty paths left behind.
    if (!std::filesystem::exists(frontend_test::VelmoPath())) GTEST_SKIP() << "velmo is not built";
    work_ = root_.MakeDirectory("work");
    root_.WriteFile("work/QUARTERS.GIF", frontend_test::QuartersGif());
    root_.WriteFile("work/sub/deep/BLINK.GIF", Blinker());
    root_.WriteFile("work/NOTGIF.GIF", "plain text");
    absolute_ = root_.WriteFile("elsewhere/ABS.GIF", Blinker());
    root_.WriteFile("up/UP.GIF", frontend_test::QuartersGif());
    // The folder is only named here. Refused runs are checked to leave it absent, and one test
    // puts a file inside it before the run.
    out_ = root_.Path() + "/out";
  }
  // The input is what the run reads as its standard input, for --files-from=-. A fileSizeLimit
  // above 0 makes longer writes fail; the exports that must succeed pass 0.
  Outcome Run(std::vector<std::string> words, std::string input = {}, long long fileSizeLimit = 0) {
    return RunVelmo(words, VelmoSettings{work_, {}, std::move(input), fileSizeLimit});
  }
  // Every file below directory, by its path relative to it.
  static std::map<std::string, std::string> Files(const std::string& directory) {
    // Names and contents come back together, so a single == between two maps compares both. A
    // missing directory gives an empty map, because the iterator would throw on it. Only regular
    // files are listed: an empty folder does not show up here and needs a check of its own.
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(directory)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory))
      if (entry.is_regular_file())
        files[std::filesystem::relative(entry.path(), directory).string()] = ReadFile(entry.path().string());
    return files;
  }

  TemporaryDirectory root_;
  std::string work_, absolute_, out_;
};

TEST_F(BatchExport, EachOutputIsWhatExportWritesForThatPictureAlone) {
  for (const std::string format : {"png", "gif"}) {
    // A folder for each format keeps the four files of one round out of the names read in the
    // other.
    const std::string out = out_ + "-" + format;
    const Outcome run = Run({"--export-dir=" + out, "--export-format=" + format, "-j", "3", "QUARTERS.GIF",
                             "./sub/deep/BLINK.GIF", absolute_, "../up/UP.GIF"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("velmo: 4 of 4 exported, 0 failed in "), std::string::npos) << run.err;
    // Relative paths keep their folders; absolute ones and those reaching up, their name.
    const std::map<std::string, std::string> written = Files(out);
    std::vector<std::string> names;
    // The map yields its names in byte order, not in the order of the command line: capitals sort
    // before small letters, so "sub/deep/BLINK" comes last in the expected list.
    for (const auto& [name, bytes] : written) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"ABS." + format, "QUARTERS." + format, "UP." + format,
                                               "sub/deep/BLINK." + format}));
    // The key is the output path without its extension, the value the path as the run is given it.
    for (const auto& [name, picture] : std::map<std::string, std::string>{
             {"QUARTERS", "QUARTERS.GIF"}, {"sub/deep/BLINK", "sub/deep/BLINK.GIF"}, {"ABS", absolute_}}) {
      const std::string alone = root_.Path() + "/alone." + format;
      // The same file is written again for each picture, so the status must be asserted first:
      // after a failed export the comparison would read the picture before.
      ASSERT_EQ(Run({"--export=" + alone, picture}).status, 0) << picture;
      // Comparing inside EXPECT_TRUE keeps the raw picture bytes out of a failure message.
      EXPECT_TRUE(written.at(name + "." + format) == ReadFile(alone)) << name << "." << format;
    }
  }
}

TEST_F(BatchExport, UsageErrorsAreRefusedBeforeAnyWork) {
  const std::string dir = "--export-dir=" + out_;
  const std::string list = root_.WriteFile("list.txt", "QUARTERS.GIF\n\nNOTGIF.GIF\n");
  const std::string nulList = root_.WriteFile("nul.txt", Nul("QUARTERS.GIF\0NOTGIF.GIF\0"));
  // A regular file used as a parent folder makes the system answer "Not a directory".
  const std::string blocker = root_.WriteFile("blocker", "a file where the folder would be");
  // Given by its absolute path, this picture keeps only its name and so lands on the same output
  // as the relative QUARTERS.GIF.
  root_.WriteFile("work/other/QUARTERS.GIF", frontend_test::QuartersGif());
  // The small extension matters: exported as GIF into the current folder, same.gif gets its own
  // path as output, while QUARTERS.GIF would become QUARTERS.gif, another name where case counts.
  root_.WriteFile("work/same.gif", frontend_test::QuartersGif());
  // Here err is a part of the expected message, not the whole of it, so a case can leave out the
  // text around it.
  struct Case {
    std::vector<std::string> words;
    std::string input, err;
  };
  const Case cases[] = {
      {{dir, "--jobs=0", "QUARTERS.GIF"}, "", "--jobs=0: run 1 to 1024 pictures at once"},
      {{dir, "--jobs=99999999999", "QUARTERS.GIF"}, "", "--jobs=99999999999: run 1 to 1024 pictures at once"},
      {{dir, "-j", "lots", "QUARTERS.GIF"}, "", "'-j lots': run 1 to 1024 pictures at once"},
      {{dir, "QUARTERS.GIF", "-j"}, "", "-j needs a value (--jobs=N or -j N)"},
      {{dir, "--files-from=" + root_.Path() + "/missing"}, "", root_.Path() + "/missing: No such file or directory"},
      {{dir, "--files-from=" + list}, "", "--files-from=" + list + ": line 2 is empty; it names no picture"},
      {{dir, "--files-from=" + nulList}, "", "line 1 holds a NUL byte (a list from find -print0 needs --null)"},
      {{dir, "--files-from=-"}, "QUARTERS.GIF\n\n", "--files-from=-: line 2 is empty"},
      {{dir}, "", "no picture is named (paths, or --files-from=FILE)"},
      {{dir, "QUARTERS.GIF", "NOPE.GIF"}, "", "NOPE.GIF: No such file or directory"},
      {{dir, "sub"}, "", "sub: a directory, not a picture"},
      {{dir, "QUARTERS.GIF", "./QUARTERS.GIF"}, "", "QUARTERS.GIF and ./QUARTERS.GIF would both be written to"},
      {{dir, "QUARTERS.GIF", "QUARTERS.GIF"}, "", "QUARTERS.GIF is named twice"},
      {{dir, "QUARTERS.GIF", work_ + "/other/QUARTERS.GIF"}, "", "would both be written to " + out_ + "/QUARTERS.png"},
      {{"--export-dir=.", "--export-format=gif", "same.gif"}, "", "./same.gif: that is one of the pictures"},
      {{"--export-dir=" + blocker + "/out", "QUARTERS.GIF"}, "", "--export-dir=" + blocker + "/out: Not a directory"},
      {{dir, "--export=" + root_.Path() + "/x.png", "QUARTERS.GIF"}, "", "--export and --export-dir"},
      {{dir, "--display=terminal", "QUARTERS.GIF"}, "", "--export-dir runs headless, not with --display=terminal"},
      {{dir, "--export-format=bmp", "QUARTERS.GIF"}, "", "--export-format=bmp: the format is png or gif"},
      {{"--jobs=2", "QUARTERS.GIF"}, "", "shape an --export-dir run"},
      {{dir, "--manifest=" + work_ + "/QUARTERS.GIF", "QUARTERS.GIF"}, "", "that is a picture or an output"},
  };
  // Taken once, after the last input file is written. No case may change anything, so the same map
  // serves them all, and since it covers the whole tree it also shows a stray manifest or --export
  // file outside out_.
  const std::map<std::string, std::string> before = Files(root_.Path());
  for (const Case& c : cases) {
    const Outcome run = Run(c.words, c.input);
    EXPECT_EQ(run.status, 2) << c.err << ": " << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // Exactly one newline means one message and nothing more: no progress line, no summary, no
    // second error.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(Files(root_.Path()) == before) << c.err;
    // The map above holds no folders, so an empty out_ made too early would pass that comparison
    // and is looked for here.
    EXPECT_FALSE(std::filesystem::exists(out_)) << c.err;
  }
}

TEST_F(BatchExport, FailedPicturesAreNamedTheOthersWrittenAndEachHasItsManifestRow) {
  // The manifest lies beside out_, not in it, so that the count of files below sees exports only.
  const std::string manifest = root_.Path() + "/rows.tsv";
  // The picture that fails is named first, so the blinker's export shows that the batch goes on
  // after a failure.
  const Outcome run =
      Run({"--export-dir=" + out_, "--manifest=" + manifest, "--export-format=gif", "NOTGIF.GIF", "sub/deep/BLINK.GIF"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("NOTGIF.GIF: File is not a GIF file\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("velmo: 1 of 2 exported, 1 failed in "), std::string::npos) << run.err;
  EXPECT_EQ(Files(out_).size(), 1u);
  const std::string rows = ReadFile(manifest);
  EXPECT_TRUE(rows.starts_with("input\toutput\tstatus\tmessage\twidth\theight\tframes\tmilliseconds\n")) << rows;
  // A failed picture's row still names the output it would have had, with 0 for width, height and
  // frames. The newline in front ties the match to the start of a row, and the text ends before
  // the milliseconds, which differ from run to run.
  EXPECT_NE(rows.find("\nNOTGIF.GIF\t" + out_ + "/NOTGIF.gif\tfailed\tFile is not a GIF file\t0\t0\t0\t"),
            std::string::npos)
      << rows;
  // The blinker's two frames on the 640 x 480 screen the default mode gives it.
  EXPECT_NE(rows.find("\nsub/deep/BLINK.GIF\t" + out_ + "/sub/deep/BLINK.gif\texported\t\t640\t480\t2\t"),
            std::string::npos)
      << rows;
}

TEST_F(BatchExport, UpdateSkipsOutputsNewerThanTheirPicture) {
  const std::string manifest = root_.Path() + "/rows.tsv";
  const std::vector<std::string> words{"--export-dir=" + out_, "--update", "--manifest=" + manifest, "QUARTERS.GIF",
                                       "sub/deep/BLINK.GIF"};
  // With no outputs yet, --update has nothing to skip, so this run writes both pictures.
  ASSERT_EQ(Run(words).status, 0);
  // The quarters picture changes after its export; the blinker does not.
  std::filesystem::last_write_time(work_ + "/QUARTERS.GIF",
                                   std::filesystem::last_write_time(out_ + "/QUARTERS.png") + std::chrono::seconds(5));
  // QUARTERS.GIF is now five seconds newer than its output, a gap that even coarse file times show
  // without any waiting, while BLINK.GIF is still older than its own. Hence one export and one
  // skip out of two.
  const Outcome again = Run(words);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("1 of 2 exported, 0 failed, 1 up to date"), std::string::npos) << again.err;
  const std::string rows = ReadFile(manifest);
  EXPECT_NE(rows.find("QUARTERS.GIF\t" + out_ + "/QUARTERS.png\texported"), std::string::npos) << rows;
  // A skipped picture keeps its row, with a status of its own.
  EXPECT_NE(rows.find("BLINK.GIF\t" + out_ + "/sub/deep/BLINK.png\tup-to-date"), std::string::npos) << rows;
}

TEST_F(BatchExport, ListsComeFromAFileOrStandardInputOneAPathOrNulSeparated) {
  const std::string nulList = root_.WriteFile("nul.txt", Nul("QUARTERS.GIF\0sub/deep/BLINK.GIF\0"));
  struct Case {
    std::vector<std::string> words;
    std::string input;
  };
  // The first list ends one line in CR LF and the last in nothing, and both must still give clean
  // names. The last case takes one path from the command line and one from the list, with --null
  // ahead of --files-from, so the two sources add up to two pictures.
  const Case cases[] = {
      {{"--files-from=-"}, "QUARTERS.GIF\r\nsub/deep/BLINK.GIF"},
      {{"--files-from=" + nulList, "--null"}, ""},
      {{"--null", "--files-from=-", "QUARTERS.GIF"}, Nul("sub/deep/BLINK.GIF\0")},
  };
  for (const Case& c : cases) {
    // Outputs of the case before would satisfy the checks below even if this run wrote nothing.
    std::filesystem::remove_all(out_);
    std::vector<std::string> words{"--export-dir=" + out_};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const Outcome run = Run(words, c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Files(out_).size(), 2u) << c.words[0];
    EXPECT_TRUE(std::filesystem::exists(out_ + "/sub/deep/BLINK.png")) << c.words[0];
  }
}

TEST_F(BatchExport, ASignalStopsTheBatchWithEveryWrittenFileCompleteAndTheSummary) {
  std::vector<std::string> pictures;
  // Three hundred pictures at four at a time leave plenty of work undone when the signal arrives.
  for (int i = 0; i < 300; ++i) {
    pictures.push_back("many/" + std::to_string(i) + ".gif");
    root_.WriteFile("work/" + pictures.back(), frontend_test::QuartersGif());
  }
  // The status is 128 plus the signal's number, as shells report it: 15 gives 143, 2 gives 130 and
  // 1 gives 129.
  for (auto [signalNumber, status, name] : {std::tuple{SIGTERM, 143, "SIGTERM"}, std::tuple{SIGINT, 130, "SIGINT"},
                                            std::tuple{SIGHUP, 129, "SIGHUP"}}) {
    std::filesystem::remove_all(out_);
    std::vector<std::string> words{"--export-dir=" + out_, "--manifest=" + root_.Path() + "/rows.tsv", "-j", "4"};
    words.insert(words.end(), pictures.begin(), pictures.end());
    // The run has to be signalled while it works, so it is started here and waited for later, not
    // run to its end in one call.
    StartedVelmo velmo(words, VelmoSettings{work_, {}, {}, 0});
    // The loop polls for at most 2000 x 5 ms, ten seconds, until one output is in place, so that
    // the signal meets a batch that has already written something. If the file never comes, the
    // signal is sent all the same.
    for (int wait = 0; wait < 2000 && !std::filesystem::exists(out_ + "/many/3.png"); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(velmo.Pid(), signalNumber);
    const Outcome run = velmo.Wait();
    EXPECT_EQ(run.status, status) << run.err;
    EXPECT_NE(run.err.find(std::string("velmo: stopped by ") + name + ": "), std::string::npos) << run.err;
    const std::map<std::string, std::string> written = Files(out_);
    // Fewer files than pictures shows that the batch stopped early and did not simply run to its
    // end.
    EXPECT_LT(written.size(), pictures.size()) << name;
    for (const auto& [path, bytes] : written) {
      EXPECT_TRUE(path.ends_with(".png") && !path.starts_with("many/.velmo")) << path;
      // A file cut short would still have the right name, so each one is read as a PNG.
      EXPECT_TRUE(testing_support::ReadPng(out_ + "/" + path).has_value()) << path;
    }
    // Pictures that were running are interrupted (or had just finished); none failed.
    const std::string rows = ReadFile(root_.Path() + "/rows.tsv");
    EXPECT_NE(rows.find("\tnot-started\t"), std::string::npos) << name;
    EXPECT_EQ(rows.find("\tfailed\t"), std::string::npos) << name;
  }
}

TEST_F(BatchExport, AFullFileSystemFailsEachPictureWithStatusThreeAndNoCutFile) {
  // Neither export fits in 100 bytes, so both writes fail part of the way through.
  const Outcome run = Run({"--export-dir=" + out_, "QUARTERS.GIF", "sub/deep/BLINK.GIF"}, {}, 100);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("QUARTERS.GIF: cannot write the export: " + out_ + "/QUARTERS.png: File too large"),
            std::string::npos)
      << run.err;
  // Nothing may remain under out_, neither a cut output nor a temporary file; folders are not
  // counted.
  EXPECT_TRUE(Files(out_).empty());
}

TEST_F(BatchExport, AnOutputFolderThatCannotBeMadeFailsItsPictureAlone) {
  // With a regular file at out/sub, the folder out/sub/deep cannot be made, while QUARTERS.png
  // goes directly into out and is not affected.
  root_.WriteFile("out/sub", "a file where a folder would be");
  const Outcome run = Run({"--export-dir=" + out_, "sub/deep/BLINK.GIF", "QUARTERS.GIF"});
  // An output that cannot be written gives status 3 even though the other picture succeeded; a
  // picture that cannot be read gives 1.
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_NE(run.err.find("sub/deep/BLINK.GIF: cannot make " + out_ + "/sub/deep: "), std::string::npos) << run.err;
  EXPECT_EQ(Files(out_).size(), 2u);  // the file in the way, and the other picture
  EXPECT_TRUE(std::filesystem::exists(out_ + "/QUARTERS.png"));
}

// Any job runner splits the work through --files-from: GNU parallel's blocks of two
// paths, run at once, write the same files as one run of the whole list.
TEST_F(BatchExport, ParallelsSplitOfTheListWritesWhatOneRunWrites) {
  // The shell's status is not 0 when the command is missing. Under CI that fails the test, so a
  // missing package cannot pass for a skip; elsewhere the test is skipped.
  if (std::system("parallel --version >/dev/null 2>&1") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "GNU parallel is not installed (tools/packages.txt, test)";
    GTEST_SKIP() << "GNU parallel is not installed (tools/ensure-packages.sh test)";
  }
  std::string list;
  // Seven paths do not divide by two: the blocks hold 2, 2, 2 and 1, so a short last block is
  // covered too. Even numbers are quarters, odd ones blinkers.
  for (int i = 0; i < 7; ++i) {
    const std::string path = "split/" + std::to_string(i) + (i % 2 ? ".gif" : ".GIF");
    root_.WriteFile("work/" + path, i % 2 ? Blinker() : frontend_test::QuartersGif());
    list += path + "\n";
  }
  const std::string listPath = root_.WriteFile("list.txt", list);
  ASSERT_EQ(Run({"--export-dir=" + out_ + "-one", "--files-from=" + listPath}).status, 0);
  // The list goes to parallel's standard input, and each block becomes the standard input of one
  // velmo, which reads it through --files-from=-. All of these runs share one output folder.
  const std::string command = "cd '" + work_ + "' && parallel --pipe -N 2 '" + frontend_test::VelmoPath() +
                              "' --export-dir='" + out_ + "-split' --files-from=- <'" + listPath + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::map<std::string, std::string> one = Files(out_ + "-one");
  // Without the count, two empty folders would compare as equal.
  EXPECT_EQ(one.size(), 7u);
  EXPECT_TRUE(Files(out_ + "-split") == one);
}

}  // namespace
