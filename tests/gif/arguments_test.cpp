// The program run with arguments that overflow what the command line, the word list and
// the name and directory buffers hold, with a picture to show: each run ends normally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/program.h"
#include "support/gif_encoder.h"
#include "support/photo.h"
#include "support/program_exit.h"
#include "support/test_machine.h"

namespace giftest {
namespace {

// The arguments leave out the program name, which the loop puts in front. An empty
// workingDirectory means the picture is written without a directory in front of its name.
struct Command {
  const char* what;
  std::vector<std::string> arguments;
  std::string workingDirectory;
};

TEST(Arguments, OverlongCommandsEndNormally) {
  const std::string longName(60, 'A');
  // With the program name in front this makes 31 words, the picture being the last.
  std::vector<std::string> manyWords(29, "a");
  manyWords.push_back("VELMOA.GIF");
  // Two names of 50 characters and a separator make 101, without counting the drive.
  const std::string deep = std::string(50, 'D') + "/" + std::string(50, 'E');
  const std::vector<Command> runs = {
      {"29 words and a file", manyWords, ""},
      {"a value-taking option as the last word", {"-b"}, ""},
      {"an operand longer than the picture name", {longName + ".GIF"}, ""},
      {"arguments beyond 70 positions", {"-z200", "-x50", "-y-50", std::string(40, 'B') + ".GIF", "-a1.5", "VELMOA.GIF"}, ""},
      {"a working directory beyond 80 bytes", {"VELMOA.GIF"}, deep},
  };
  const std::vector<uint8_t> picture = EncodeGif(Photopicture(64, 48, 8));
  for (const Command& run : runs) {
    SCOPED_TRACE(run.what);
    testing_support::TestMachineOptions options;
    options.adapter = pc::AdapterKind::vga;
    options.keys = "x{Esc}";
    options.workingDirectory = run.workingDirectory;
    testing_support::TestMachine machine(options);
    const std::string directory = run.workingDirectory.empty() ? "" : run.workingDirectory + "/";
    // The commands name the picture without a path, so it has to lie in the directory the program
    // starts in.
    machine.Files().WriteFile(directory + "VELMOA.GIF", std::string(picture.begin(), picture.end()));
    std::vector<std::string> words = {"velmo"};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> arguments;
    // The pointers lead into the strings of words, so that vector must not change until the run is
    // over.
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    int status = -1;
    try {
      status = Velmomain(static_cast<int>(words.size()), arguments.data());
    } catch (const testing_support::ProgramExit& exit) {
      // A fatal end is turned into a status, so it is reported with its output and the remaining
      // commands still run.
      status = exit.status;
    }
    EXPECT_EQ(status, 0) << machine.Output();
  }
}

}  // namespace
}  // namespace giftest
