// The velmo executable built beside the test program, run as a user would run it.
#pragma once

#include <string>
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

std::string ReadFile(const std::string& path);

}  // namespace frontend_test
