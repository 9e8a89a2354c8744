// The velmo executable built beside the test program, run as a user would run it.
#pragma once

#include <string>
#include <thread>
#include <vector>

namespace frontend_test {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// The velmo built beside this test program.
std::string VelmoPath();

// Runs velmo with arguments in directory, standard input closed, with a small environment.
Outcome RunVelmo(const std::vector<std::string>& words, const std::string& directory,
                 const std::vector<std::string>& environment = {});

// How a started velmo runs beyond its words.
struct VelmoSettings {
  std::string directory;
  std::vector<std::string> environment;
  std::string input;          // its standard input (empty: none)
  long long fileSizeLimit = 0;  // bytes a file it writes may hold (RLIMIT_FSIZE); 0: no limit
};

// A velmo started and not yet waited for.
class StartedVelmo {
 public:
  // program: another executable, such as a copy of velmo elsewhere.
  StartedVelmo(const std::vector<std::string>& words, const VelmoSettings& settings,
               const std::string& program = VelmoPath());
  ~StartedVelmo();
  StartedVelmo(const StartedVelmo&) = delete;
  StartedVelmo& operator=(const StartedVelmo&) = delete;

  int Pid() const { return pid_; }
  // Waits for the end; status is the exit status, or -1 when it was ended by a signal.
  Outcome Wait();

 private:
  std::string inputs_;  // a directory for its standard input
  int pid_ = -1;
  // Standard output and error come through pipes, read as they come: a file-size limit
  // of the run does not cut them.
  std::thread reader_;
  std::string out_, err_;
};

// Runs velmo with settings to its end.
Outcome RunVelmo(const std::vector<std::string>& words, const VelmoSettings& settings);

std::string ReadFile(const std::string& path);

}  // namespace frontend_test
