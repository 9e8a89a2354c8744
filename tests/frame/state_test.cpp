// The whole-program reset: a run in the same process after it shows what a fresh process
// shows; and a program exit in a test unwinds to the test.
#include "frame/state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame/fatal.h"
#include "frame/program.h"
#include "pc/pc.h"
#include "pc/svga/boards.h"
#include "support/program_exit.h"
#include "support/temporary_directory.h"
#include "support/test_machine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramExit;
using testing_support::TemporaryDirectory;
using testing_support::TestMachine;
using testing_support::TestMachineOptions;

const std::vector<std::string> samples = {"SUNSET.GIF", "HILLS16.GIF"};

void Copysamples(const std::string& directory) {
  for (const std::string& name : samples) {
    fs::copy_file(fs::path(VELMO_SOURCE_DIR) / "samples" / name, fs::path(directory) / name);
  }
}

// Every file of a directory by name, with its bytes.
std::map<std::string, std::string> Files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

// The program run in this process with these words on a new machine, as the program state
// stands; every key read is Esc. Snapshots go to the directory given.
void Runhere(pc::AdapterKind adapter, std::vector<std::string> words, const std::string& snapshots) {
  TestMachineOptions options;
  options.adapter = adapter;
  options.snapshotDirectory = snapshots;
  options.resetProgram = false;
  TestMachine machine(options);
  Copysamples(machine.Root());
  words.insert(words.begin(), "VELMO.EXE");
  std::vector<char*> arguments;
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  EXPECT_EQ(Velmomain(static_cast<int>(words.size()), arguments.data()), 0) << machine.Output();
}

// The same in a new process of the velmo built beside this test program.
void Runfresh(pc::AdapterKind adapter, const std::vector<std::string>& words, const std::string& snapshots) {
  TemporaryDirectory drive;
  Copysamples(drive.Path());
  const fs::path velmo = fs::read_symlink("/proc/self/exe").parent_path() / "velmo";
  std::string command = "cd '" + drive.Path() + "' && env -i '" + velmo.string() + "' --display=none --adapter=" +
                        std::string(pc::BoardOf(adapter).name) + " --mount=C:'" + drive.Path() + "' --snapshot='" +
                        snapshots + "'";
  for (const std::string& word : words) command += " '" + word + "'";
  EXPECT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

TEST(Resetprogramstate, ARunAfterItShowsTheScreensOfAFreshProcess) {
  if (!fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / "velmo")) GTEST_SKIP() << "velmo is not built";
  // The first run leaves its chipset, options, colours and file list behind; the second
  // is on another board, where the chipset must be found again.
  struct Run {
    pc::AdapterKind adapter;
    std::vector<std::string> words;
  };
  const Run first{pc::AdapterKind::tseng4, {"-n", "-z", "2", "-b", "30", "-X", "4", "-g", "1.5", "SUNSET.GIF"}};
  const Run second{pc::AdapterKind::paradise, {"HILLS16.GIF"}};

  TemporaryDirectory firstScreens, here, fresh;
  Resetprogramstate();
  Runhere(first.adapter, first.words, firstScreens.Path());
  Resetprogramstate();
  Runhere(second.adapter, second.words, here.Path());
  Runfresh(second.adapter, second.words, fresh.Path());

  const std::map<std::string, std::string> shownHere = Files(here.Path()), shownFresh = Files(fresh.Path());
  ASSERT_FALSE(shownFresh.empty());
  EXPECT_NE(Files(firstScreens.Path()), shownFresh) << "the first run must leave something to reset";
  ASSERT_EQ(shownHere.size(), shownFresh.size());
  for (const auto& [name, bytes] : shownFresh) {
    EXPECT_TRUE(shownHere.count(name) == 1 && shownHere.at(name) == bytes) << name << " differs";
  }
}

// Outside a test that expects it, the end of the program fails the test with its status
// and last words instead of ending the test program.
TEST(ProgramExit, UnwindsToTheTestWithStatusAndMessage) {
  TestMachine machine;
  try {
    Fatalerror("planted fault");
    ADD_FAILURE() << "Fatalerror returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 255);
    EXPECT_STREQ(exit.what(), "the program ended with status 255 after printing \"velmo: planted fault\"");
  }
  EXPECT_THROW(pc::Exitprogram(3), ProgramExit);
}

}  // namespace
