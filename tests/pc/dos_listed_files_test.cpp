// A drive that lists named host files: their names, and DOS on such a drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/dos_listed_files.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

// Indexes into the list follow the order of the paths passed in, while aliases are handed out in a
// separate order. So x/a.gif at 0 gets ~1 and z/a.gif at 3 gets ~2.
TEST(DosListedFilesTest, EachFileIsNamedAsInADirectoryOfItsOwnAndClashesGetAliases) {
  TemporaryDirectory files;
  const std::vector<std::string> paths{files.WriteFile("x/a.gif", "lower"), files.WriteFile("y/A.GIF", "upper"),
                                       files.WriteFile("Long holiday.gif", "long"), files.WriteFile("z/a.gif")};
  const pc::DosListedFiles listed(paths);
  ASSERT_EQ(listed.Size(), 4u);
  // By host name in byte order: "A.GIF" keeps its name, the two "a.gif" take aliases.
  EXPECT_EQ(listed.DosName(0), "A~1.GIF");
  EXPECT_EQ(listed.DosName(1), "A.GIF");
  EXPECT_EQ(listed.DosName(2), "LONGHO~1.GIF");
  EXPECT_EQ(listed.DosName(3), "A~2.GIF");
  // Lookup ignores case and gives back the host path exactly as it was passed in.
  EXPECT_EQ(listed.HostFile("a~1.gif"), paths[0]);
  EXPECT_EQ(listed.HostFile("LONGHO~1.GIF"), paths[2]);
  EXPECT_FALSE(listed.HostFile("A~3.GIF"));
  std::vector<std::string> found;
  // The pattern is matched against DOS names, aliases included, and the results keep list order.
  for (const pc::DosEntry& entry : listed.Matching("A*.*")) found.push_back(entry.dosName);
  EXPECT_EQ(found, (std::vector<std::string>{"A~1.GIF", "A.GIF", "A~2.GIF"}));
  // The size is the byte count of "long", written above.
  EXPECT_EQ(listed.Matching("LONG*.GIF").front().size, 4);
}

TEST(DosListedFilesTest, TheDriveListsOpensAndKeepsOnlyItsFiles) {
  TemporaryDirectory c, elsewhere;
  c.WriteFile("C.GIF", "on c");
  pc::MachineConfig config;
  config.mounts = {{'C', c.Path()}};
  // The third path is never written, so the list holds a name with no file behind it.
  config.listedDrives = {{'D', {elsewhere.WriteFile("one.gif", "first"), elsewhere.WriteFile("sub/Two Words.gif", "2nd"),
                                elsewhere.Path() + "/gone.gif"}}};
  // The host now has a real directory beside a listed file, yet neither the search nor
  // ChangeDirectory may reveal it.
  elsewhere.MakeDirectory("sub/deeper");
  config.hostWorkingDirectory = c.Path();
  config.startDrive = 'd';
  pc::Machine machine(config);
  // The pc:: calls below act on the current machine, so this must precede them.
  pc::MakeCurrent(&machine);
  char directory[80];
  ASSERT_TRUE(pc::Getcwd(directory, sizeof directory));
  EXPECT_STREQ(directory, "D:\\");

  std::vector<std::string> names;
  pc::Ffblk block;
  // Directories are asked for as well, so the exact comparison below also proves that none is
  // reported.
  for (int found = pc::Findfirst("*.*", &block, pc::attributeDirectory); found == 0; found = pc::Findnext(&block))
    names.push_back(block.name);
  EXPECT_EQ(names, (std::vector<std::string>{"ONE.GIF", "TWOWOR~1.GIF"})) << "a file that is gone is not listed";

  pc::File* file = pc::Fopen("twowor~1.gif", "rb");
  ASSERT_NE(file, nullptr);
  // '2' begins "2nd", which tells this file from ONE.GIF, whose text begins with 'f'.
  EXPECT_EQ(pc::Fgetc(file), '2');
  EXPECT_EQ(machine.Disk().LastOpenedHostPath(), elsewhere.Path() + "/sub/Two Words.gif");
  pc::Fclose(file);
  // C.GIF exists on drive C only.
  EXPECT_EQ(pc::Fopen("D:\\C.GIF", "rb"), nullptr);
  EXPECT_EQ(machine.Disk().HostPath("D:\\"), std::nullopt) << "the list is no host directory";

  // No directories: the root is the only place to be, and the way back from another drive.
  EXPECT_NE(machine.Disk().ChangeDirectory("SUB"), 0);
  EXPECT_NE(machine.Disk().ChangeDirectory("ONE.GIF"), 0);
  EXPECT_EQ(machine.Disk().ChangeDirectory("D:\\"), 0);
  EXPECT_EQ(machine.Disk().ChangeDirectory(".."), 0);
  // Drives count from 0 for A, so 2 selects C.
  pc::Setdisk(2);
  EXPECT_NE(pc::Fopen("C.GIF", "rb"), nullptr);
  // The current machine is cleared before the local one is destroyed.
  pc::MakeCurrent(nullptr);
}

}  // namespace
