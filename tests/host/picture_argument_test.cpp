// The picture paths as host paths, end to end: what the program shows for each kind of
// path and for several (its screens kept as snapshots), and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/temporary_directory.h"
#include "test_pictures.h"
#include "velmo_process.h"

namespace {

using frontend_test::Outcome;
using frontend_test::ReadFile;
using frontend_test::RunVelmo;
using testing_support::TemporaryDirectory;

// The 25 character rows of a text snapshot.
std::vector<std::string> TextRows(const std::string& path) {
  std::istringstream text(ReadFile(path));
  std::vector<std::string> rows;
  // The size is tested before a line is read, so text beyond row 25 is ignored. A shorter text
  // gives fewer rows, which the tests check with ASSERT_EQ before they index far into the screen.
  for (std::string line; rows.size() < 25 && std::getline(text, line);) rows.push_back(line);
  return rows;
}

// Only blanks at the end go; the leading blank of a row stays, as in " Directory: C:\\". A row of
// nothing but blanks becomes empty, which ends the listing loop further down.
std::string Trimmed(const std::string& text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

class PictureArgumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(frontend_test::VelmoPath())) GTEST_SKIP() << "velmo is not built";
    // A long name with blanks, one that fits 8.3, and one with a two-byte UTF-8 letter. Each of
    // those two bytes becomes an underscore in the short name CAF__~1.GIF.
    for (const char* name : {"pictures/A Long Holiday Name.gif", "pictures/sunset.gif", "pictures/caf\xc3\xa9.gif"})
      drive_.WriteFile(name, frontend_test::QuartersGif());
    drive_.MakeDirectory("other");
  }
  // Runs velmo headless with snapshots from directory (under the drive), C: the drive
  // unless mount says otherwise.
  Outcome Run(std::vector<std::string> words, const std::string& directory = {},
              const std::string& mount = "--mount=C:") {
    words.insert(words.begin(), {"--display=none", "--snapshot=" + shots_.Path()});
    // A default argument cannot use the member drive_, so the bare prefix "--mount=C:" stands for
    // it and is completed here. An empty mount adds no option at all, and any other text is passed
    // as it is.
    if (!mount.empty()) words.insert(words.begin(), mount + (mount == "--mount=C:" ? drive_.Path() : ""));
    return RunVelmo(words, drive_.Path() + "/" + directory);
  }
  // Snapshots are numbered from 0001 in the order of the screens, with .png for a picture and .txt
  // for a text screen.
  std::string Shot(const char* name) const { return shots_.Path() + "/" + name; }

  TemporaryDirectory drive_, shots_;
};

TEST_F(PictureArgumentTest, AnyHostPathOfAFileShowsThePictureFromItsDirectory) {
  struct Case {
    std::string path, directory, listed;
  };
  const std::string absolute = drive_.Path() + "/pictures/A Long Holiday Name.gif";
  const std::vector<Case> cases{
      {"pictures/A Long Holiday Name.gif", "", "ALONGH~1.GIF"},
      {absolute, "other", "ALONGH~1.GIF"},
      {"../pictures/sunset.gif", "other", "SUNSET.GIF"},
      {"pictures/caf\xc3\xa9.gif", "", "CAF__~1.GIF"},
  };
  for (const Case& c : cases) {
    // The snapshots of the previous case must go, or its 0001.png would pass for a picture shown
    // by this one.
    std::filesystem::remove_all(shots_.Path() + "/");
    std::filesystem::create_directory(shots_.Path());
    Outcome run = Run({"-m", c.path}, c.directory);
    EXPECT_EQ(run.status, 0) << c.path << ": " << run.err;
    EXPECT_TRUE(std::filesystem::exists(Shot("0001.png"))) << c.path << " showed no picture";
    // With no keys given, the picture is the first screen and the shell it returns to is the
    // second.
    std::vector<std::string> shell = TextRows(Shot("0002.txt"));
    ASSERT_EQ(shell.size(), 25u) << c.path;
    EXPECT_EQ(Trimmed(shell[1]), " Directory: C:\\PICTURES") << c.path;
    EXPECT_NE(ReadFile(Shot("0002.txt")).find(c.listed), std::string::npos) << c.path;
  }
}

TEST_F(PictureArgumentTest, ADirectoryStartsTheShellThere) {
  // One path is relative to "other", the other absolute with a slash at its end; both must open
  // the same directory.
  for (const std::string& path : {std::string("../pictures"), drive_.Path() + "/pictures/"}) {
    Outcome run = Run({path}, "other");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> shell = TextRows(Shot("0001.txt"));
    ASSERT_EQ(shell.size(), 25u);
    EXPECT_EQ(Trimmed(shell[1]), " Directory: C:\\PICTURES") << path;
    EXPECT_NE(ReadFile(Shot("0001.txt")).find("SUNSET.GIF"), std::string::npos);
  }
}

TEST_F(PictureArgumentTest, APlaceNoDriveHoldsGetsADriveOfItsOwn) {
  TemporaryDirectory elsewhere;
  elsewhere.WriteFile("Far Away.gif", frontend_test::QuartersGif());
  Outcome run = Run({elsewhere.Path() + "/Far Away.gif"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(Shot("0001.png")));
  // The picture lies outside the directory mounted as C:, so its own directory becomes the root of
  // the next drive, D:.
  EXPECT_EQ(Trimmed(TextRows(Shot("0002.txt"))[1]), " Directory: D:\\");
}

TEST_F(PictureArgumentTest, WithoutMountsTheRootDriveShowsTheHostPath) {
  Outcome run = Run({drive_.Path() + "/pictures"}, "", "");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string row = Trimmed(TextRows(Shot("0001.txt"))[1]);
  // C: is the host's root here, so the folders between depend on where the temporary directory
  // lies. Only the two ends of the row are compared.
  EXPECT_TRUE(row.starts_with(" Directory: C:\\") && row.ends_with("\\PICTURES")) << row;
}

TEST_F(PictureArgumentTest, AMissingPathIsThePrograms) {
  // Handed on unchanged: the program answers with its message, which the run reports.
  Outcome run = Run({"pictures/nope.gif"});
  // A single missing path gives status 1, the program's own failure; among several paths it is
  // refused with status 2, as a test below checks.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "velmo: pictures/nope.gif: No such file or directory\n");
  std::vector<std::string> screen = TextRows(Shot("0001.txt"));
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(Trimmed(screen[23]), " No such file or directory");
}

TEST_F(PictureArgumentTest, SeveralPicturesAreADriveThatListsExactlyThemAndTheFirstIsShown) {
  TemporaryDirectory elsewhere;
  elsewhere.WriteFile("d/e.gif", frontend_test::QuartersGif());
  drive_.WriteFile("other/sunset.gif", frontend_test::QuartersGif());
  // Given from "other": a relative name, one with a blank, one up and across, an absolute
  // one elsewhere, a second file of the same name, and the first named again.
  Outcome run = Run({"-m", "../pictures/A Long Holiday Name.gif", "sunset.gif", "../pictures/sunset.gif",
                     elsewhere.Path() + "/d/e.gif", "-n", "sunset.gif", "--keys={Esc}{Down}{Enter}{Esc}{Esc}"},
                    "other");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::exists(Shot("0001.png"))) << "the first picture is shown at once";
  std::vector<std::string> shell = TextRows(Shot("0002.txt"));
  ASSERT_EQ(shell.size(), 25u);
  EXPECT_EQ(Trimmed(shell[1]), " Directory: D:\\");
  std::vector<std::string> listed;
  // The list starts in the fourth row and ends at the first blank one, or after 20 rows at most.
  for (size_t row = 3; row < 23 && !Trimmed(shell[row]).empty(); ++row)
    listed.push_back(Trimmed(shell[row]).substr(1, 12));
  // Five paths name four files, so the repeated one is listed once. Names are sorted and padded to
  // the 12 characters of an 8.3 name, and the second sunset.gif gets SUNSET~1.GIF because
  // SUNSET.GIF is taken.
  EXPECT_EQ(listed, (std::vector<std::string>{"ALONGH~1.GIF", "E.GIF       ", "SUNSET.GIF  ", "SUNSET~1.GIF"}));
  // Each key acts on one screen: Esc leaves the picture 0001, Down and Enter act on the shell in
  // 0002 and 0003, Esc leaves the picture 0004, and the last Esc ends the shell in 0005.
  EXPECT_TRUE(std::filesystem::exists(Shot("0004.png"))) << "the shell shows the next";
  EXPECT_TRUE(std::filesystem::exists(Shot("0005.txt")));
}

TEST_F(PictureArgumentTest, AMissingPathOrADirectoryAmongSeveralIsRefusedByName) {
  // The 20 after -b is an option's value and not a path. A name with a blank is quoted in its
  // message, the others are not.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"pictures/sunset.gif", "pictures/nope.gif"}, "velmo: pictures/nope.gif: No such file or directory\n"},
      {{"-b", "20", "pictures", "pictures/sunset.gif", "-m"},
       "velmo: pictures: a directory among several paths (name one directory alone to browse it)\n"},
      {{"pictures/sunset.gif", "no such.gif"}, "velmo: 'no such.gif': No such file or directory\n"},
  };
  for (const auto& [words, message] : cases) {
    Outcome run = Run(words);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
    // No first screen was written, so the refusal came before the program showed anything.
    EXPECT_FALSE(std::filesystem::exists(Shot("0001.txt")));
  }
}

TEST_F(PictureArgumentTest, MorePicturesThanTheShellListsAreCutWithANote) {
  std::vector<std::string> words;
  for (int i = 0; i < 1010; ++i) {
    const std::string name = "many/" + std::to_string(i) + ".gif";
    drive_.WriteFile(name, frontend_test::QuartersGif());
    words.push_back(name);
  }
  words.push_back("--keys={Esc}{Esc}");
  Outcome run = Run(words);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "velmo: 1010 pictures named; the shell lists the first 1008\n");
  // Sorted, the names from 1000 on come at the start of the first page.
  const std::string shell = ReadFile(Shot("0002.txt"));
  // The files are 0.gif to 1009.gif, and the cut keeps the first 1008 as given, 0 to 1007. Sorted
  // as text, 1000 follows 100, so 1008 would stand right after 1007 on this page if it were
  // listed. The blanks around the names keep longer names from matching.
  EXPECT_NE(shell.find(" 1007.GIF "), std::string::npos) << shell;
  EXPECT_EQ(shell.find(" 1008.GIF "), std::string::npos) << shell;
}

TEST_F(PictureArgumentTest, OptionValuesAreNotPaths) {
  // "pictures" is the value of -b here, and the file after it the one picture.
  Outcome run = Run({"-b", "pictures", "pictures/sunset.gif"});
  // Had "pictures" counted as a path, there would be a directory among several paths, which is
  // refused with status 2.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(Shot("0001.png")));
}

}  // namespace
