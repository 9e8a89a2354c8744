// A file replaced whole or not at all: names as long as the file system takes, and every
// signal that ends a run leaving no temporary file and the old file as it was.
#include "host/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/temporary_directory.h"
#include "velmo_process.h"

namespace host {
namespace {

using testing_support::TemporaryDirectory;

// Sorted, because a directory listing comes in no fixed order and the result is compared with
// whole lists.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A view without a copy: the text must outlive the span, as string literals do.
std::span<const uint8_t> Bytes(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

TEST(FileReplacement, TakesEveryNameTheFileSystemTakes) {
  TemporaryDirectory directory;
  for (size_t length : {5u, 200u, 248u, 255u}) {
    // The four letters of ".png" are part of the length, so the longest name has 251 times n and
    // is 255 bytes. It leaves no room for a temporary name made by adding to it.
    const std::string name = std::string(length - 4, 'n') + ".png";
    std::string error;
    EXPECT_TRUE(ReplaceFile(directory.Path() + "/" + name, Bytes("picture"), error)) << length << ": " << error;
    EXPECT_EQ(frontend_test::ReadFile(directory.Path() + "/" + name), "picture") << length;
  }
  // Four lengths give four names; a fifth would be a leftover.
  EXPECT_EQ(Names(directory.Path()).size(), 4u);
  // One byte more than the file system takes is its error, and nothing is left.
  std::string error;
  EXPECT_FALSE(ReplaceFile(directory.Path() + "/" + std::string(256, 'n'), Bytes("x"), error));
  EXPECT_NE(error.find("File name too long"), std::string::npos) << error;
  EXPECT_EQ(Names(directory.Path()).size(), 4u);
}

TEST(FileReplacement, ASignalThatEndsTheRunLeavesTheOldFileAndNoTemporaryOne) {
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    TemporaryDirectory directory;
    const std::string path = directory.WriteFile("out.png", "old");
    // The signal has to end a process, so a child takes it and the test lives on to look at the
    // directory.
    const pid_t child = fork();
    if (child == 0) {
      // A child inherits ignored signals, for example SIGHUP under nohup, and raise would then
      // return. The defaults are set before the call below installs its own handling.
      for (int other : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(other, SIG_DFL);
      RemoveTemporaryFilesOnSignals();
      FileReplacement file(path);
      std::string error;
      // _exit runs no destructors, so the clean-up cannot come from FileReplacement going out of
      // scope. Status 1 means the set-up failed, 2 that the signal did not end the child.
      if (!file.Open(error) || write(file.Descriptor(), "half", 4) != 4) _exit(1);
      raise(signalNumber);
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must die of the signal itself; an ordinary exit, whatever its status, fails here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << strsignal(signalNumber) << " " << status;
    EXPECT_EQ(Names(directory.Path()), std::vector<std::string>{"out.png"}) << strsignal(signalNumber);
    EXPECT_EQ(frontend_test::ReadFile(path), "old") << strsignal(signalNumber);
  }
}

TEST(FileReplacement, OneDroppedOrFailedLeavesTheOldFileAlone) {
  TemporaryDirectory directory;
  const std::string path = directory.WriteFile("keep.png", "old");
  {
    FileReplacement file(path);
    std::string error;
    ASSERT_TRUE(file.Open(error)) << error;
    // While it is open the temporary file stands beside the old one; the end of this scope must
    // remove it.
    EXPECT_EQ(Names(directory.Path()).size(), 2u);
  }
  EXPECT_EQ(Names(directory.Path()), std::vector<std::string>{"keep.png"});
  EXPECT_EQ(frontend_test::ReadFile(path), "old");
  std::string error;
  EXPECT_FALSE(ReplaceFile(directory.Path() + "/none/out.png", Bytes("x"), error));
  // The message names the path asked for, not a temporary one.
  EXPECT_EQ(error, directory.Path() + "/none/out.png: No such file or directory");
}

}  // namespace
}  // namespace host
