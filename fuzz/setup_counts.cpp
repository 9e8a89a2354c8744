// Prints the number of video-mode choices and of boards that a display-flow input's set-up
// picks from (fuzz_support.h), for fuzz/run.sh to seed inputs that walk through them all.
#include <cstdio>

#include "fuzz/fuzz_support.h"

int main() {
  std::printf("%zu %zu\n", fuzz_support::VideoModeChoices(), fuzz_support::Boards().size());
  return 0;
}
