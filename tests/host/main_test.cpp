// The velmo executable end to end: host options, the program's output and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The velmo built beside this test program.
std::string VelmoPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string(); }

// Runs velmo with arguments in directory, standard input closed, with a small environment.
Outcome RunVelmo(const std::vector<std::string>& words, const std::string& directory,
             const std::vector<std::string>& environment = {}) {
  TemporaryDirectory output;
  const std::string outPath = output.Path() + "/out", errPath = output.Path() + "/err";
  std::vector<std::string> argumentText{VelmoPath()};
  argumentText.insert(argumentText.end(), words.begin(), words.end());
  std::vector<char*> arguments, variables;
  for (std::string& word : argumentText) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<std::string> environmentText = environment;
  environmentText.push_back("ASAN_OPTIONS=detect_leaks=1");
  for (std::string& variable : environmentText) variables.push_back(variable.data());
  variables.push_back(nullptr);

  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
        chdir(directory.c_str()) != 0)
      _exit(127);
    execve(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  Outcome run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(VelmoPath())) GTEST_SKIP() << "velmo is not built";
  }
  TemporaryDirectory drive_;
};

TEST_F(MainTest, BadHostOptionsEndWithStatusTwoBeforeTheProgramStarts) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"--colour=red", "velmo: --colour=red: unknown host option\n"},
      {"--keys={Return}", "velmo: --keys: unknown key name {Return}\n"},
      {"--mount=C:/no/such/place", "velmo: --mount=C:/no/such/place: /no/such/place is not a directory\n"},
  };
  for (const auto& [word, message] : cases) {
    Outcome run = RunVelmo({word, "-m"}, drive_.Path());
    EXPECT_EQ(run.status, 2) << word;
    EXPECT_EQ(run.err, message);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(MainTest, AHeadlessRunShowsTheShellAndEndsWithTheBanner) {
  drive_.WriteFile("pictures/sunset.gif", "not really");
  TemporaryDirectory shots;
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--snapshot=" + shots.Path() + "/new",
                      "--keys={Esc}"},
                     drive_.Path() + "/pictures");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("Velmo V2.1"), std::string::npos);
  const std::string screen = ReadFile(shots.Path() + "/new/0001.txt");
  EXPECT_NE(screen.find(" Directory: C:\\PICTURES"), std::string::npos) << screen;
  EXPECT_NE(screen.find("SUNSET.GIF"), std::string::npos) << screen;
  EXPECT_FALSE(std::filesystem::exists(shots.Path() + "/new/0002.txt"));
}

TEST_F(MainTest, AutoWithoutADisplayHintsAtSnapshots) {
  Outcome run = RunVelmo({"--mount=C:" + drive_.Path()}, drive_.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "velmo: no display here; the run is headless (--snapshot=DIR writes its screens)\n");
}

TEST_F(MainTest, CtrlBreakEndsTheProgramWithItsLine) {
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path(), "--keys={Break}"}, drive_.Path());
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.out, "control-Break hit.  Program aborting ...\n");
}

TEST_F(MainTest, AFatalErrorEndsWithStatus255AndTheProgramSeesTheHostEnvironment) {
  Outcome run = RunVelmo({"--display=none", "--mount=C:" + drive_.Path()}, drive_.Path(), {"VELMO=cga"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.out.rfind("velmo: Unrecognized video mode in SET VELMO=mode\n", 0), 0u) << run.out;
}

}  // namespace
