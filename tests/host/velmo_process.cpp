/*
 * Runs the velmo executable as a child process and returns its exit status with everything it
 * wrote. The child's two output streams go to files in a temporary directory instead of pipes, so
 * the parent can wait first and read afterwards without a full pipe stalling the child.
 */
#include "velmo_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temporary_directory.h"

namespace frontend_test {

using testing_support::TemporaryDirectory;

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string VelmoPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string(); }

Outcome RunVelmo(const std::vector<std::string>& words, const std::string& directory,
                 const std::vector<std::string>& environment) {
  TemporaryDirectory output;
  const std::string outPath = output.Path() + "/out", errPath = output.Path() + "/err";
  std::vector<std::string> argumentText{VelmoPath()};
  argumentText.insert(argumentText.end(), words.begin(), words.end());
  std::vector<char*> arguments, variables;
  // These pointers lead into argumentText, which must be complete by now: a later insertion could
  // move the strings.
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
    // execve replaces the whole environment, so the child sees the caller's assignments and
    // ASAN_OPTIONS but nothing inherited.
    execve(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  Outcome run;
  int status = 0;
  // The status stays -1 if fork fails or a signal ends the child; 127 also stands for a failed
  // setup or exec.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.out = ReadFile(outPath);
  run.err = ReadFile(errPath);
  return run;
}

}  // namespace frontend_test
