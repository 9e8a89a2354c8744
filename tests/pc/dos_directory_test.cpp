// The 8.3 view of host directories.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "pc/dos_directory.h"
#include "pc/pc.h"
#include "support/temporary_directory.h"

namespace {

using pc::DosDirectory;
using testing_support::TemporaryDirectory;

std::map<std::string, std::string> DosNames(const TemporaryDirectory& directory) {
  std::map<std::string, std::string> names;
  DosDirectory view(directory.Path());
  for (const pc::DosEntry& entry : view.Entries()) names[entry.hostName] = entry.dosName;
  return names;
}

TEST(DosDirectoryTest, EveryHostNameGetsAUniquePrintableShortName) {
  struct Case {
    std::string host, dos;
  };
  const std::vector<Case> cases{
      {"SUNSET.GIF", "SUNSET.GIF"},          // valid 8.3 keeps its name
      {"sunset.gif", "SUNSET~1.GIF"},        // same name in upper case: collision
      {"a.gif", "A.GIF"},                    // lower case is upper-cased
      {"longnamefile.gif", "LONGNA~1.GIF"},  // base over 8
      {"longnameother.gif", "LONGNA~2.GIF"},
      {"my picture.gif", "MYPICT~1.GIF"},    // blanks dropped
      {"photo.jpeg.gif", "PHOTO~1.GIF"},     // several dots: base to the first, extension from the last
      {"Test [1].gif", "TEST_1~1.GIF"},      // brackets are not DOS characters
      {"semi;colon+plus.gif", "SEMI_C~1.GIF"},
      {"bad\x1b[31m.gif", "BAD__3~1.GIF"},   // control characters never reach the program
      {"caf\xc3\xa9.gif", "CAF__~1.GIF"},    // nor bytes beyond ASCII
      {"picture.jpeg", "PICTUR~1.JPE"},      // extension over 3
      {"noext", "NOEXT"},
      {"trailing.", "TRAILI~1"},
      {".hidden.gif", "HIDDEN~1.GIF"},
      {"#1!.gif", "#1!.GIF"},
  };
  TemporaryDirectory directory;
  for (const Case& c : cases) directory.WriteFile(c.host, "x");
  const auto names = DosNames(directory);
  for (const Case& c : cases) {
    ASSERT_TRUE(names.contains(c.host)) << c.host;
    EXPECT_EQ(names.at(c.host), c.dos) << c.host;
  }
  std::vector<std::string> dosNames;
  for (const auto& [host, dos] : names) {
    dosNames.push_back(dos);
    EXPECT_TRUE(DosDirectory::IsShortName(dos)) << dos;
    EXPECT_TRUE(std::all_of(dos.begin(), dos.end(), [](char c) { return c > 0x20 && c < 0x7F; })) << dos;
  }
  std::sort(dosNames.begin(), dosNames.end());
  EXPECT_EQ(std::adjacent_find(dosNames.begin(), dosNames.end()), dosNames.end());
}

TEST(DosDirectoryTest, NumberingFollowsSortedHostNamesNotCreationOrder) {
  const std::vector<std::string> names{"holiday2019.gif", "holiday2020.gif", "Holiday2018.gif"};
  std::map<std::string, std::string> first, second;
  {
    TemporaryDirectory directory;
    for (const std::string& name : names) directory.WriteFile(name);
    first = DosNames(directory);
  }
  {
    TemporaryDirectory directory;
    for (auto name = names.rbegin(); name != names.rend(); ++name) directory.WriteFile(*name);
    second = DosNames(directory);
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.at("Holiday2018.gif"), "HOLIDA~1.GIF");  // "H" sorts before "h"
  EXPECT_EQ(first.at("holiday2019.gif"), "HOLIDA~2.GIF");
  EXPECT_EQ(first.at("holiday2020.gif"), "HOLIDA~3.GIF");
}

TEST(DosDirectoryTest, AnAliasNeverTakesTheNameOfAHostFileThatHasIt) {
  TemporaryDirectory directory;
  directory.WriteFile("AAAAAAAAAAA.GIF");  // sorts before the next, wants AAAAAA~1.GIF
  directory.WriteFile("AAAAAA~1.GIF");
  const auto names = DosNames(directory);
  EXPECT_EQ(names.at("AAAAAA~1.GIF"), "AAAAAA~1.GIF");
  EXPECT_EQ(names.at("AAAAAAAAAAA.GIF"), "AAAAAA~2.GIF");
}

TEST(DosDirectoryTest, NewHostFilesShowAtTheNextView) {
  TemporaryDirectory directory;
  directory.WriteFile("A.GIF");
  EXPECT_EQ(DosDirectory(directory.Path()).Entries().size(), 1u);
  directory.WriteFile("B.GIF");
  EXPECT_EQ(DosDirectory(directory.Path()).Entries().size(), 2u);
}

TEST(DosDirectoryTest, KindsAttributesAndLookups) {
  TemporaryDirectory directory;
  directory.WriteFile("plain.gif", "12345");
  directory.WriteFile(".dot.gif");
  directory.MakeDirectory("D.GIF");
  std::string readOnly = directory.WriteFile("ro.gif");
  chmod(readOnly.c_str(), 0444);
  mkfifo((directory.Path() + "/X.GIF").c_str(), 0644);
  DosDirectory view(directory.Path());

  const pc::DosEntry* plain = view.Find("Plain.Gif");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->hostName, "plain.gif");
  EXPECT_EQ(plain->kind, pc::DosEntry::Kind::file);
  EXPECT_EQ(plain->attribute, pc::attributeArchive);
  EXPECT_EQ(plain->size, 5);
  EXPECT_EQ(view.Find("D.GIF")->kind, pc::DosEntry::Kind::directory);
  EXPECT_EQ(view.Find("D.GIF")->attribute & pc::attributeDirectory, pc::attributeDirectory);
  EXPECT_EQ(view.Find("X.GIF")->kind, pc::DosEntry::Kind::other);
  EXPECT_NE(view.FindHost(".dot.gif")->attribute & pc::attributeHidden, 0);
  EXPECT_NE(view.Find("RO.GIF")->attribute & pc::attributeReadOnly, 0);
  EXPECT_EQ(view.Find("MISSING.GIF"), nullptr);
}

TEST(DosDirectoryTest, ShortNameRules) {
  for (const char* good : {"A", "A.B", "ABCDEFGH.IJK", "a.gif", "~$#@!.{}_", "12345678"})
    EXPECT_TRUE(DosDirectory::IsShortName(good)) << good;
  for (const char* bad : {"", ".GIF", "A.", "ABCDEFGHI", "A.BCDE", "A.B.C", "A B", "A[1]", "A+B", "A;B", "A=B", "A,B"})
    EXPECT_FALSE(DosDirectory::IsShortName(bad)) << bad;
}

TEST(DosDirectoryTest, WildcardsMatchPartsLikeDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const std::vector<Case> cases{
      {"SUNSET.GIF", "*.GIF", true},   {"SUNSET.GIF", "*.gif", true},   {"SUNSET.GI", "*.GIF", false},
      {"A.GI", "*.GIF", false},        {"SUNSET.GIF", "*.*", true},     {"NOEXT", "*.*", true},
      {"NOEXT", "*", true},            {"SUNSET.GIF", "S*.G?F", true},  {"SUNSET.GIF", "SUN?.GIF", false},
      {"SUN.GIF", "SUN??.GIF", true},  {"NOEXT", "*.GIF", false},      {"SUNSET.GIF", "SUNSET.GIF", true},
      {"SUNSET.GIF", "SUNSET", false}, {"A.GIF", "?.GIF", true},
  };
  for (const Case& c : cases) EXPECT_EQ(DosDirectory::Matches(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
