// DOS services over the host file system: drives, directories, search, files, environment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "frame/program.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/pc.h"
#include "support/test_machine.h"

namespace {

using testing_support::TestMachine;
using testing_support::TestMachineOptions;

// The text begins with the drive letter, so one comparison checks both the current drive and its
// directory.
std::string Cwd() {
  char buffer[80];
  EXPECT_TRUE(pc::Getcwd(buffer, sizeof buffer));
  return buffer;
}

// Walks a search to its end; a result of 0 means that the block holds a match. Names come back in
// the order of the search, so tests that expect several compare them as a set or by count.
std::vector<std::string> Search(const char* pattern, int attributes = pc::attributeNormal) {
  std::vector<std::string> names;
  pc::Ffblk block;
  for (int found = pc::Findfirst(pattern, &block, attributes); found == 0; found = pc::Findnext(&block))
    names.push_back(block.name);
  EXPECT_EQ(block.search, nullptr);  // the search state is freed at the end
  return names;
}

// The result stays an int until it has been compared with -1, the end of the file, and is narrowed
// to a char only after that.
std::string ReadAll(pc::File* file) {
  std::string bytes;
  for (int c = pc::Fgetc(file); c != -1; c = pc::Fgetc(file)) bytes += static_cast<char>(c);
  return bytes;
}

TEST(DosDrivesTest, StartsInTheMostSpecificMountHoldingTheWorkingDirectory) {
  TestMachineOptions options;
  options.drives = {{'D', "pictures"}};
  options.workingDirectory = "pictures/Summer Holiday/best";
  TestMachine machine(options);
  // Drives are numbered from 0 for A, so 3 is D. The working directory lies below both C's root
  // and D's directory, and the deeper mount wins.
  EXPECT_EQ(pc::Getdisk(), 3);
  EXPECT_EQ(Cwd(), "D:\\SUMMER~1\\BEST");
  // Setdisk returns a count of drives, not the new drive. It is 5 here although only C and D are
  // mounted.
  ASSERT_EQ(pc::Setdisk(2), 5);  // LASTDRIVE=E
  EXPECT_EQ(Cwd(), "C:\\");
}

TEST(DosDrivesTest, AWorkingDirectoryOutsideEveryMountStartsAtTheRootOfC) {
  testing_support::TemporaryDirectory elsewhere, d;
  pc::MachineConfig config;
  // Leads out of the directory and back in, so the path differs as text from the real one that
  // HostPath must return below.
  const std::string roundabout = elsewhere.Path() + "/../" + std::filesystem::path(elsewhere.Path()).filename().string();
  config.mounts = {{'d', d.Path()}, {'C', roundabout}};
  config.hostWorkingDirectory = "/";
  pc::Machine machine(config);
  // A machine built by hand has to be made current before the pc:: calls can reach it.
  pc::MakeCurrent(&machine);
  EXPECT_EQ(pc::Getdisk(), 2);
  EXPECT_EQ(Cwd(), "C:\\");
  pc::Setdisk(3);  // a lower-case letter names the drive too
  EXPECT_EQ(Cwd(), "D:\\");
  EXPECT_EQ(machine.Disk().HostPath("C:\\"), elsewhere.Path());  // the mount is the real path
  // The machine is a local object, so it is withdrawn here while it still exists; otherwise the
  // current pointer would outlive it.
  pc::MakeCurrent(nullptr);
}

TEST(DosDrivesTest, EachDriveKeepsItsOwnDirectoryAndUnknownDrivesChangeNothing) {
  TestMachineOptions options;
  options.drives = {{'G', "g"}};
  TestMachine machine(options);
  machine.Files().MakeDirectory("gifs");
  machine.Files().MakeDirectory("g/more");
  EXPECT_EQ(pc::Chdir("gifs"), 0);
  EXPECT_EQ(pc::Chdir("G:\\MORE"), 0);  // changes G's directory, not the current drive
  EXPECT_EQ(Cwd(), "C:\\GIFS");
  // G is the seventh letter, so the count rises from the usual 5 to 7.
  EXPECT_EQ(pc::Setdisk(6), 7);  // G: is the highest drive
  EXPECT_EQ(Cwd(), "G:\\MORE");
  // Drive 25 would be Z, which is not mounted. Like -1 below, it leaves the current drive at G,
  // number 6.
  pc::Setdisk(25);
  EXPECT_EQ(pc::Getdisk(), 6);
  pc::Setdisk(-1);
  EXPECT_EQ(pc::Getdisk(), 6);
  pc::Setdisk(2);
  EXPECT_EQ(Cwd(), "C:\\GIFS");
}

TEST(DosDirectoriesTest, ChangeDirectoryAcceptsDosPathsAndRefusesWhatIsNoDirectory) {
  TestMachine machine;
  machine.Files().MakeDirectory("gifs/old");
  machine.Files().MakeDirectory("long directory name");
  machine.Files().WriteFile("FILE.GIF");
  machine.Files().MakeDirectory("D.GIF");
  struct Step {
    const char* path;
    int result;
    const char* after;
  };
  // The steps build on one another: each starts in the directory the one before left. A refused
  // step therefore lists the previous directory again. A bare "C:" succeeds but moves nowhere.
  const std::vector<Step> steps{
      {"GIFS", 0, "C:\\GIFS"},        {"old", 0, "C:\\GIFS\\OLD"},
      {"..", 0, "C:\\GIFS"},          {"..\\..", 0, "C:\\"},  // the root has no parent
      {"c:/gifs/./old/", 0, "C:\\GIFS\\OLD"},
      {"\\", 0, "C:\\"},              {"LONGDI~1", 0, "C:\\LONGDI~1"},
      {"C:\\FILE.GIF", -1, "C:\\LONGDI~1"},  // a file is not a directory
      {"\\D.GIF", 0, "C:\\D.GIF"},     {"\\MISSING", -1, "C:\\D.GIF"},
      {"Q:\\", -1, "C:\\D.GIF"},       // no such drive
      {"", -1, "C:\\D.GIF"},          {"C:", 0, "C:\\D.GIF"},
      {"long directory name", -1, "C:\\D.GIF"},  // only the short name is a DOS name
  };
  for (const Step& step : steps) {
    EXPECT_EQ(pc::Chdir(step.path), step.result) << step.path;
    EXPECT_EQ(Cwd(), step.after) << step.path;
  }
}

TEST(DosDirectoriesTest, GetcwdRefusesABufferTooShort) {
  TestMachine machine;
  machine.Files().MakeDirectory("ABCDEFGH");
  ASSERT_EQ(pc::Chdir("ABCDEFGH"), 0);
  // The path has 11 characters, three for "C:\" and eight for the name, so 12 bytes are an exact
  // fit and 11 leave no room for the terminator.
  char buffer[12];
  EXPECT_TRUE(pc::Getcwd(buffer, 12));  // "C:\ABCDEFGH" and its terminator
  EXPECT_STREQ(buffer, "C:\\ABCDEFGH");
  EXPECT_FALSE(pc::Getcwd(buffer, 11));
  EXPECT_FALSE(pc::Getcwd(nullptr, 80));
}

TEST(DosSearchTest, NormalSearchFindsPlainFilesOnlyAndMasksAddTheRest) {
  TestMachine machine;
  machine.Files().WriteFile("b.gif", "12");
  machine.Files().WriteFile("A.GIF", "1");
  machine.Files().WriteFile("sunset.gif");
  machine.Files().WriteFile("SUNSET.GIF");
  machine.Files().WriteFile("photo.jpg");
  machine.Files().WriteFile(".secret.gif");
  machine.Files().MakeDirectory("D.GIF");
  // A pipe matches the pattern by name but turns up in none of the searches below.
  mkfifo((machine.Root() + "/X.GIF").c_str(), 0644);

  auto normal = Search("*.GIF");
  // The two sunset files differ only in case, so the lower-case one is listed under an alias.
  EXPECT_EQ(std::set<std::string>(normal.begin(), normal.end()),
            (std::set<std::string>{"A.GIF", "B.GIF", "SUNSET.GIF", "SUNSET~1.GIF"}));
  auto withDirectories = Search("*.GIF", pc::attributeDirectory);
  // The mask adds to the plain files instead of selecting by attribute: the four from before plus
  // D.GIF.
  EXPECT_EQ(withDirectories.size(), 5u);
  auto withHidden = Search("*.gif", pc::attributeHidden);
  // Four plain files plus the dot file, which counts as hidden. The directory stays out because
  // its bit is not in this mask.
  EXPECT_EQ(withHidden.size(), 5u);
  EXPECT_NE(std::find(withHidden.begin(), withHidden.end(), "SECRET~1.GIF"), withHidden.end());
  EXPECT_EQ(Search("C:\\*.JPG"), std::vector<std::string>{"PHOTO.JPG"});
  EXPECT_TRUE(Search("*.BMP").empty());
  EXPECT_TRUE(Search("*.*", pc::attributeLabel).empty());  // no volume labels
  EXPECT_TRUE(Search("NOWHERE\\*.GIF").empty());
}

TEST(DosSearchTest, ReportsSizesAndAttributesAndClampsHugeFiles) {
  TestMachine machine;
  machine.Files().WriteFile("small.gif", "123456");
  std::string big = machine.Files().WriteFile("big.gif");
  // The length of 3221225472 bytes exceeds the 2147483647 that a signed 32-bit size can hold, so
  // the search must report the maximum instead of a wrapped value.
  ASSERT_EQ(truncate(big.c_str(), int64_t{3} << 30), 0);  // 3 GiB, sparse
  pc::Ffblk block;
  std::map<std::string, int32_t> sizes;
  for (int found = pc::Findfirst("*.*", &block, 0); found == 0; found = pc::Findnext(&block)) {
    sizes[block.name] = block.size;
    EXPECT_EQ(block.attribute, pc::attributeArchive);
  }
  EXPECT_EQ(sizes["SMALL.GIF"], 6);
  EXPECT_EQ(sizes["BIG.GIF"], INT32_MAX);
}

TEST(DosSearchTest, AnAbandonedSearchIsReplacedByTheNextOnTheSameBlock) {
  TestMachine machine;
  for (const char* name : {"A.GIF", "B.GIF", "C.GIF"}) machine.Files().WriteFile(name);
  pc::Ffblk block;
  ASSERT_EQ(pc::Findfirst("*.GIF", &block, 0), 0);
  // Starts over on a block whose first search still had B.GIF and C.GIF to give. The new pattern
  // has one match, so the failing Findnext shows that nothing of the old search is left.
  ASSERT_EQ(pc::Findfirst("B.GIF", &block, 0), 0);
  EXPECT_STREQ(block.name, "B.GIF");
  EXPECT_EQ(pc::Findnext(&block), -1);
  EXPECT_EQ(pc::Findnext(&block), -1);  // after the end, still nothing
  EXPECT_EQ(pc::Findnext(nullptr), -1);
}

TEST(DosFilesTest, OpensByShortNameCaseInsensitivelyAndReadsTheRightHostFile) {
  TestMachine machine;
  // Each of the two files holds a different word, so the content tells which one a short name
  // opened.
  machine.Files().WriteFile("SUNSET.GIF", "upper");
  machine.Files().WriteFile("sunset.gif", "lower");
  machine.Files().WriteFile("gifs/Long Name Picture.gif", "long");
  struct Case {
    const char* path;
    const char* content;
    const char* name;  // as the last opened file is reported
  };
  for (const Case& c : std::vector<Case>{{"SUNSET.GIF", "upper", "SUNSET.GIF"},
                                         {"sunset~1.gif", "lower", "SUNSET~1.GIF"},
                                         {"C:\\GIFS\\LONGNA~1.GIF", "long", "LONGNA~1.GIF"},
                                         {"gifs/../gifs/longna~1.GIF", "long", "LONGNA~1.GIF"}}) {
    pc::File* file = pc::Fopen(c.path, "rb");
    ASSERT_NE(file, nullptr) << c.path;
    EXPECT_EQ(ReadAll(file), c.content) << c.path;
    // The reported name has no path and is in upper case, even where the caller typed lower case.
    EXPECT_EQ(machine.Machine().Disk().LastOpened(), c.name) << c.path;
    EXPECT_EQ(pc::Fclose(file), 0);
  }
}

TEST(DosFilesTest, EveryNameTheSearchListsOpensItsOwnHostFile) {
  TestMachine machine;
  // Besides blanks and control characters, the list has host names with a colon or a backslash,
  // which a DOS path would read as a drive or a separator. Their aliases must not contain them.
  const std::vector<std::string> hostNames{"sunset.gif", "SUNSET.GIF", "Sunset.Gif", "holiday 2019.gif",
                                           "[draft] cover.gif", "bell\a.gif", "tab\tname.gif", "esc\x1b[2J.gif",
                                           "caf\xc3\xa9.gif", "a.b.c.gif", "x=y;z.gif",
                                           "c:\\drive.gif", "back\\slash.gif"};
  // Every file contains its own host name, so reading it back tells which host file was opened.
  for (const std::string& name : hostNames) machine.Files().WriteFile(name, name);
  std::set<std::string> contents;
  for (const std::string& dosName : Search("*.GIF")) {
    EXPECT_TRUE(std::all_of(dosName.begin(), dosName.end(), [](char c) { return c > 0x20 && c < 0x7F; }));
    pc::File* file = pc::Fopen(dosName.c_str(), "rb");
    ASSERT_NE(file, nullptr) << dosName;
    contents.insert(ReadAll(file));
    pc::Fclose(file);
  }
  // Equal sets mean that each host file was reached through some listed name; two names leading to
  // the same file would leave another one missing.
  EXPECT_EQ(contents, std::set<std::string>(hostNames.begin(), hostNames.end()));
}

TEST(DosFilesTest, OpensRegularFilesOnlyAndNeverBlocks) {
  TestMachine machine;
  machine.Files().WriteFile("PIC.GIF", "GIF89a");
  machine.Files().MakeDirectory("D.GIF");
  ASSERT_EQ(mkfifo((machine.Root() + "/X.GIF").c_str(), 0644), 0);  // no writer: a plain open would hang
  // The link's target is a device, so the kind of the target decides and not that of the link.
  // LINK.GIF, which leads to a regular file, opens further down.
  ASSERT_EQ(symlink("/dev/zero", (machine.Root() + "/ZERO.GIF").c_str()), 0);
  ASSERT_EQ(symlink("LOOP.GIF", (machine.Root() + "/LOOP.GIF").c_str()), 0);
  ASSERT_EQ(symlink("PIC.GIF", (machine.Root() + "/LINK.GIF").c_str()), 0);
  // The last three are not missing files but paths that name no single file: a wildcard, a bare
  // drive and an empty string.
  for (const char* refused : {"X.GIF", "D.GIF", "ZERO.GIF", "LOOP.GIF", "MISSING.GIF", "*.GIF", "C:", ""})
    EXPECT_EQ(pc::Fopen(refused, "rb"), nullptr) << refused;
  EXPECT_EQ(pc::Fopen("PIC.GIF", "r"), nullptr);  // only untranslated reading
  EXPECT_EQ(pc::Fopen("PIC.GIF", "wb"), nullptr);
  pc::File* link = pc::Fopen("LINK.GIF", "rb");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(ReadAll(link), "GIF89a");
  pc::Fclose(link);
}

TEST(DosFilesTest, TheCallersBufferIsTheStreamBuffer) {
  TestMachine machine;
  std::string content(20000, '\0');
  // Neighbouring bytes differ by 7, modulo 256, so data shifted by a byte would not compare equal.
  // The first byte is 0, which Fgetc must return as a value and not as the end.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  machine.Files().WriteFile("PIC.GIF", content);
  pc::File* file = pc::Fopen("PIC.GIF", "rb");
  ASSERT_NE(file, nullptr);
  // The stream reads straight into this memory, so it has to stay valid until the file is closed.
  static char buffer[16384];
  ASSERT_EQ(pc::Setvbuf(file, buffer, pc::fullyBuffered, sizeof buffer), 0);
  EXPECT_EQ(pc::Fgetc(file), 0);
  // One Fgetc has filled all 16384 bytes, although the caller took a single one.
  EXPECT_EQ(std::string(buffer, sizeof buffer), content.substr(0, sizeof buffer));  // filled in one read
  EXPECT_EQ(pc::Setvbuf(file, buffer, pc::fullyBuffered, sizeof buffer), -1);  // too late once reading began
  char block[6000];
  EXPECT_EQ(pc::Fread(block, 1000, 6, file), 6u);
  EXPECT_EQ(std::string(block, 6000), content.substr(1, 6000));
  EXPECT_EQ(pc::Fread(block, 1000, 6, file), 6u);  // across the end of the first buffer load
  EXPECT_EQ(std::string(block, 6000), content.substr(6001, 6000));
  // These 6000 bytes start at offset 12001 and end at 18001. The first load ends at 16384, so the
  // buffer is refilled in the middle of the second item.
  EXPECT_EQ(pc::Fread(block, 3000, 2, file), 2u);
  EXPECT_EQ(pc::Fread(block, 3000, 2, file), 0u);  // 1999 bytes left: no whole item
  // The failed read has used up the 1999 bytes that made no whole item, so nothing remains for
  // Fgetc.
  EXPECT_EQ(pc::Fgetc(file), -1);
  EXPECT_EQ(pc::Fgetc(file), -1);
  EXPECT_EQ(pc::Fclose(file), 0);
}

TEST(DosFilesTest, BadBuffersAndStaleStreamsAreRefused) {
  TestMachine machine;
  machine.Files().WriteFile("PIC.GIF", "xyz");
  pc::File* file = pc::Fopen("PIC.GIF", "rb");
  ASSERT_NE(file, nullptr);
  char buffer[16];
  EXPECT_EQ(pc::Setvbuf(file, buffer, 1, sizeof buffer), -1);  // only full buffering
  EXPECT_EQ(pc::Setvbuf(file, buffer, pc::fullyBuffered, 0), -1);
  // The two refusals above leave the stream as it was, so this call still succeeds before reading
  // starts.
  EXPECT_EQ(pc::Setvbuf(file, nullptr, pc::fullyBuffered, 16384), 0);  // a buffer of its own
  EXPECT_EQ(ReadAll(file), "xyz");
  EXPECT_EQ(pc::Fclose(file), 0);
  // From here on the pointer belongs to a closed stream, and the calls answer with their failure
  // values: -1, or 0 items from Fread.
  EXPECT_EQ(pc::Fclose(file), -1);
  EXPECT_EQ(pc::Fgetc(file), -1);
  EXPECT_EQ(pc::Fread(buffer, 1, 1, file), 0u);
  EXPECT_EQ(pc::Setvbuf(file, buffer, pc::fullyBuffered, sizeof buffer), -1);
}

// DOS runs with BREAK ON: a read checks for Ctrl-Break, so the longest file stops a
// program within one buffer's worth of reading.
TEST(DosBreakTest, CtrlBreakDuringALongReadEndsTheProgramWithinOneBuffer) {
  TestMachine machine;
  const std::string path = machine.Files().WriteFile("BIG.GIF");
  ASSERT_EQ(truncate(path.c_str(), off_t{3} << 30), 0);  // 3 GiB of zeros, sparse
  pc::File* file = pc::Fopen("BIG.GIF", "rb");
  ASSERT_NE(file, nullptr);
  static char buffer[16384];
  ASSERT_EQ(pc::Setvbuf(file, buffer, pc::fullyBuffered, sizeof buffer), 0);
  char block[4096];
  // A hundred blocks of 4096 bytes are exactly 25 buffer loads, so the buffer is used up when the
  // break comes and the next byte needs a refill.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(pc::Fread(block, 1, sizeof block, file), sizeof block);

  machine.Machine().Keys().PressBreak();
  size_t readAfterBreak = 0;
  // Ending the program arrives here as a ProgramExit exception. The limit of 1 MiB keeps the test
  // short if the break goes unnoticed, and the failure line is reached only when no exception
  // came.
  try {
    while (readAfterBreak < (size_t{1} << 20) && pc::Fgetc(file) != -1) ++readAfterBreak;
    ADD_FAILURE() << "still reading " << readAfterBreak << " bytes after Ctrl-Break";
  } catch (const testing_support::ProgramExit& exit) {
    EXPECT_EQ(exit.status, pc::Keyboard::breakExitStatus);
  }
  EXPECT_LT(readAfterBreak, sizeof buffer);
}

TEST(DosBreakTest, CtrlBreakStopsAProgramReadingThroughAHugeFile) {
  TestMachineOptions options;
  options.keys = "{now}{Break}";
  TestMachine machine(options);
  // A picture header, then 3 GiB of zero bytes, which the display flow skips one by one.
  const std::string path = machine.Files().WriteFile("BIG.GIF", std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13));
  // Growing the file keeps its 13 header bytes and makes the rest read as zeros. The header string
  // needs its explicit length because it contains zero bytes itself.
  ASSERT_EQ(truncate(path.c_str(), off_t{3} << 30), 0);
  // Arrays rather than literals, because the argument vector takes pointers to writable
  // characters.
  char name[] = "velmo", picture[] = "BIG.GIF";
  char* arguments[] = {name, picture, nullptr};
  int status = 0;
  try {
    // The count leaves out the closing null pointer. If the program returns normally, status keeps
    // its 0, since only the handler below sets it.
    Velmomain(2, arguments);
  } catch (const testing_support::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, pc::Keyboard::breakExitStatus);
  EXPECT_NE(machine.Output().find("control-Break hit"), std::string::npos) << machine.Output();
}

// Asking for the flags of a descriptor fails with -1 when it is not open, so each success counts
// one. Numbers from 1024 up are not looked at, and the process has descriptors of its own, so
// compare two counts instead of using one alone.
int OpenDescriptors() {
  int count = 0;
  for (int fd = 0; fd < 1024; ++fd) count += fcntl(fd, F_GETFD) != -1;
  return count;
}

TEST(DosFilesTest, FilesLeftOpenAreClosedWithTheMachine) {
  // Counted before the machine exists, so that the same figure can be expected once it is gone.
  const int before = OpenDescriptors();
  {
    TestMachine machine;
    machine.Files().WriteFile("PIC.GIF", "xyz");
    ASSERT_NE(pc::Fopen("PIC.GIF", "rb"), nullptr);
    ASSERT_NE(pc::Fopen("PIC.GIF", "rb"), nullptr);
    // Opening the same file twice takes two descriptors, one for each stream.
    EXPECT_EQ(OpenDescriptors(), before + 2);
  }
  // The block above has ended, so the machine's destruction alone must have closed both streams.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(DosEnvironmentTest, LooksUpTheConfiguredVariables) {
  TestMachineOptions options;
  options.environment = {{"VELMO", "vga256"}, {"PATH", "C:\\DOS"}};
  TestMachine machine(options);
  EXPECT_STREQ(pc::Getenv("VELMO"), "vga256");
  EXPECT_STREQ(pc::Getenv("PATH"), "C:\\DOS");
  // A variable missing from the options gives null, as does a null name.
  EXPECT_EQ(pc::Getenv("TEMP"), nullptr);
  EXPECT_EQ(pc::Getenv(nullptr), nullptr);
}

TEST(DosOutputTest, PrintfWritesTheProgramsStandardOutput) {
  TestMachine machine;
  // The result counts the newline too: 7 characters up to the blank, 7 for the word and 1 for the
  // line end.
  EXPECT_EQ(pc::Printf("velmo: %s\n", "message"), 15);
  EXPECT_EQ(machine.Output(), "velmo: message\n");
}

}  // namespace
