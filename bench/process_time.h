// The processor time of a whole process, as a user's shell would start it.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Runs the command with standard input, output and error on /dev/null; the processor
// seconds (user and system, from wait4, with those of the children it waited for) and the
// real seconds, or negative seconds when it could not run or ended with a status above
// highestStatus.
struct ProcessTime {
  double processor = -1, real = -1;
};

inline ProcessTime TimeProcess(const std::vector<std::string>& command, int highestStatus = 0) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > highestStatus)
    return {};
  clock_gettime(CLOCK_MONOTONIC, &end);
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
          static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9};
}

// The velmo built beside the running benchmark program.
inline std::string VelmoBeside() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string();
}

// A new folder of this run, named for it, under the system's temporary directory.
inline std::filesystem::path ScratchFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}
