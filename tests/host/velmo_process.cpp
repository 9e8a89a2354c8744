/*
 * Runs a program as a child process, feeds it input from a temporary file and collects its exit
 * status, output and error text. The constructor forks and starts a reader thread that drains both
 * pipes while the child runs, so a full pipe can't stall it. The strings that thread fills may be
 * read only after it is joined, as Wait does.
 */
#include "velmo_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace frontend_test {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Goes by the running executable's own location, so the result doesn't depend on the working
// directory.
std::string VelmoPath() { return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "velmo").string(); }

namespace {

// Reads both pipes to their end.
void ReadBoth(int out, int err, std::string& outText, std::string& errText) {
  pollfd pipes[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* texts[2] = {&outText, &errText};
  int open = 2;
  while (open > 0 && poll(pipes, 2, -1) >= 0) {
    for (int i = 0; i < 2; ++i) {
      // poll skips negative descriptors, so a pipe set to -1 below drops out while the other is
      // still read.
      if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = read(pipes[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        texts[i]->append(buffer, static_cast<size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        close(pipes[i].fd);
        pipes[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

StartedVelmo::StartedVelmo(const std::vector<std::string>& words, const VelmoSettings& settings,
                           const std::string& program) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-run-XXXXXX").string();
  int out[2], err[2];
  // On failure pid_ stays -1, and Wait then reports status -1 with empty texts.
  if (mkdtemp(pattern.data()) == nullptr || pipe(out) != 0 || pipe(err) != 0) return;
  inputs_ = pattern;
  const std::string inPath = inputs_ + "/in";
  {
    // The inner scope closes the file, so all input is on disk before the child opens it.
    std::ofstream in(inPath, std::ios::binary);
    in << settings.input;
  }
  std::vector<std::string> argumentText{program};
  argumentText.insert(argumentText.end(), words.begin(), words.end());
  std::vector<char*> arguments, variables;
  for (std::string& word : argumentText) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  std::vector<std::string> environmentText = settings.environment;
  environmentText.push_back("ASAN_OPTIONS=detect_leaks=1");
  for (std::string& variable : environmentText) variables.push_back(variable.data());
  variables.push_back(nullptr);

  pid_ = fork();
  if (pid_ == 0) {
    int in = open(settings.input.empty() ? "/dev/null" : inPath.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out[1], 1) < 0 || dup2(err[1], 2) < 0 || chdir(settings.directory.c_str()) != 0)
      _exit(127);
    for (int end : {in, out[0], out[1], err[0], err[1]}) close(end);
    if (settings.fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG, as on a full disk, instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      // The limit and the ignored signal both survive execve and so apply to the program itself.
      const rlimit limit{static_cast<rlim_t>(settings.fileSizeLimit), static_cast<rlim_t>(settings.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execve(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  // The reader sees end of file only once no write end is open, so the parent must give up its
  // copies.
  close(out[1]);
  close(err[1]);
  reader_ = std::thread(ReadBoth, out[0], err[0], std::ref(out_), std::ref(err_));
}

StartedVelmo::~StartedVelmo() {
  if (pid_ > 0) {
    // Killing comes before the join, since the reader runs until its pipes close.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (reader_.joinable()) reader_.join();
  if (!inputs_.empty()) std::filesystem::remove_all(inputs_);
}

Outcome StartedVelmo::Wait() {
  Outcome run;
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  // The child is reaped, so the destructor must not signal this id again; a second Wait gives -1.
  pid_ = -1;
  if (reader_.joinable()) reader_.join();
  run.out = out_;
  run.err = err_;
  return run;
}

Outcome RunVelmo(const std::vector<std::string>& words, const VelmoSettings& settings) {
  return StartedVelmo(words, settings).Wait();
}

Outcome RunVelmo(const std::vector<std::string>& words, const std::string& directory,
                 const std::vector<std::string>& environment) {
  return RunVelmo(words, VelmoSettings{directory, environment, {}, 0});
}

}  // namespace frontend_test
