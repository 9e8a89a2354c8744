// The 8.3 view of host directories.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "pc/dos_directory.h"
#include "pc/dos_directory_cache.h"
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

// The numbering rule stated the slow way: for each host name in byte order the lowest N
// whose "BASE~N.EXT", with the base cut to fit, no name has taken.
std::map<std::string, std::string> LowestFreeAliases(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::set<std::string> taken;
  std::map<std::string, std::string> names;
  for (const std::string& host : hostNames) {
    std::string upper = host;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (DosDirectory::IsShortName(host) && taken.insert(upper).second) names[host] = upper;
  }
  for (const std::string& host : hostNames) {
    if (names.contains(host)) continue;
    // Every name below is plain ASCII without blanks, so cleaning is upper-casing.
    const size_t firstDot = host.find('.'), lastDot = host.rfind('.');
    std::string base = host.substr(0, firstDot);
    std::string extension = lastDot == std::string::npos ? "" : host.substr(lastDot + 1, 3);
    for (std::string* part : {&base, &extension})
      for (char& c : *part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int number = 1;; ++number) {
      const std::string suffix = "~" + std::to_string(number);
      const std::string candidate = base.substr(0, 8 - suffix.size()) + suffix + (extension.empty() ? "" : "." + extension);
      if (taken.insert(candidate).second) {
        names[host] = candidate;
        break;
      }
    }
  }
  return names;
}

TEST(DosDirectoryTest, AliasNumbersPastNineAndNinetyNineCutTheBaseAndShareTheShorterStem) {
  std::vector<std::string> hosts;
  const auto numbered = [&hosts](const std::string& stem, int count, const std::string& tail) {
    for (int i = 0; i < count; ++i) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%03d", i);
      hosts.push_back(stem + digits + tail);
    }
  };
  numbered("holiday", 105, ".gif");  // one family past ~99
  numbered("longname", 15, ".gif");  // these and the next share "LONGN" from ~10 on
  numbered("longnbbbb", 12, ".gif");
  numbered("longname", 3, ".jpeg");  // another extension: numbered apart
  numbered("longnamefile", 11, "");  // no extension
  numbered("abcd.", 12, ".gif");     // a short base is never cut
  hosts.insert(hosts.end(), {"LONGN~11.GIF", "HOLI~101.GIF", "a.gif", "A.GIF", "longnb~1.gif"});
  TemporaryDirectory directory;
  for (const std::string& host : hosts) directory.WriteFile(host);
  const auto names = DosNames(directory);

  EXPECT_EQ(names, LowestFreeAliases(hosts));
  struct Case {
    const char* host;
    const char* dos;
  };
  for (const Case& c : std::vector<Case>{
           {"holiday000.gif", "HOLIDA~1.GIF"}, {"holiday008.gif", "HOLIDA~9.GIF"},
           {"holiday009.gif", "HOLID~10.GIF"}, {"holiday098.gif", "HOLID~99.GIF"},
           {"holiday099.gif", "HOLI~100.GIF"}, {"holiday100.gif", "HOLI~102.GIF"},  // ~101 is a host name
           {"longname009.gif", "LONGN~10.GIF"}, {"longname014.gif", "LONGN~16.GIF"},  // ~11 is a host name
           {"longnbbbb000.gif", "LONGNB~2.GIF"},  // ~1 is a host name, in lower case
           {"longnbbbb008.gif", "LONGN~17.GIF"},  // numbering goes on after the other base's
           {"longname000.jpeg", "LONGNA~1.JPE"}, {"longnamefile010", "LONGN~11"},
           {"abcd.009.gif", "ABCD~10.GIF"}, {"a.gif", "A~1.GIF"}, {"A.GIF", "A.GIF"}}) {
    EXPECT_EQ(names.at(c.host), c.dos) << c.host;
  }
}

std::vector<std::string> HostNames(const pc::DosDirectory& view) {
  std::vector<std::string> names;
  for (const pc::DosEntry& entry : view.Entries()) names.push_back(entry.hostName);
  return names;
}

// Sets the directory's modification time a minute back, as for a directory last changed
// long before it is read.
void AgeDirectory(const std::string& path) {
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  const timespec times[2] = {status.st_atim, {status.st_mtim.tv_sec - 60, status.st_mtim.tv_nsec}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(DosDirectoryCacheTest, AViewIsKeptUntilTheDirectoryChanges) {
  TemporaryDirectory directory;
  directory.WriteFile("A.GIF");
  AgeDirectory(directory.Path());
  pc::DosDirectoryCache cache(0);  // no clock granularity: every stamp is trusted
  const auto first = cache.View(directory.Path());
  EXPECT_EQ(cache.View(directory.Path()), first);

  directory.WriteFile("B.GIF");
  const auto second = cache.View(directory.Path());
  EXPECT_EQ(HostNames(*second), (std::vector<std::string>{"A.GIF", "B.GIF"}));
  EXPECT_EQ(cache.View(directory.Path()), second);

  // A tool that puts the modification time back still changes the change time.
  struct stat before {};
  ASSERT_EQ(stat(directory.Path().c_str(), &before), 0);
  std::filesystem::remove(directory.Path() + "/A.GIF");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, directory.Path().c_str(), times, 0), 0);
  EXPECT_EQ(HostNames(*cache.View(directory.Path())), (std::vector<std::string>{"B.GIF"}));
}

TEST(DosDirectoryCacheTest, ADirectoryChangedWithinTheClockGranularityIsReadEveryTime) {
  TemporaryDirectory directory;
  directory.WriteFile("A.GIF");
  pc::DosDirectoryCache cache;
  const auto first = cache.View(directory.Path());
  EXPECT_EQ(first->Size(), 1u);
  EXPECT_NE(cache.View(directory.Path()), first);
  directory.WriteFile("B.GIF");  // possibly within the same tick: the times may not move
  EXPECT_EQ(cache.View(directory.Path())->Size(), 2u);
  EXPECT_EQ(cache.View(directory.Path() + "/missing")->Size(), 0u);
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

  const std::optional<pc::DosEntry> plain = view.Find("Plain.Gif");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->hostName, "plain.gif");
  EXPECT_EQ(plain->kind, pc::DosEntry::Kind::file);
  EXPECT_EQ(plain->attribute, pc::attributeArchive);
  EXPECT_EQ(plain->size, 5);
  EXPECT_EQ(view.Find("D.GIF")->kind, pc::DosEntry::Kind::directory);
  EXPECT_EQ(view.Find("D.GIF")->attribute & pc::attributeDirectory, pc::attributeDirectory);
  EXPECT_EQ(view.Find("X.GIF")->kind, pc::DosEntry::Kind::other);
  EXPECT_NE(view.FindHost(".dot.gif")->attribute & pc::attributeHidden, 0);
  EXPECT_NE(view.Find("RO.GIF")->attribute & pc::attributeReadOnly, 0);
  EXPECT_EQ(view.Find("MISSING.GIF"), std::nullopt);
  EXPECT_EQ(view.FindHost("PLAIN.GIF"), std::nullopt);  // host names are exact

  // What a lookup tells is read when it is made: a view outlives changes to a file.
  directory.WriteFile("plain.gif", "1234567");
  EXPECT_EQ(view.Find("PLAIN.GIF")->size, 7);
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
