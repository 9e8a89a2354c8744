// The figures of a batch export's progress line and summary.
#include "host/batch_progress.h"

#include <gtest/gtest.h>

namespace {

using host::BatchCounts;
using host::BatchProgress;

// The rate is exported pictures by seconds, and the time left is the remaining pictures by that
// rate. In the second case 4 in 2 s make 2.0, and 100 - 54 = 46 remaining take 23 s; with the 50
// skipped ones the rate would be 27.
TEST(BatchProgress, TheRateAndTimeLeftCountOnlyPicturesExported) {
  struct Case {
    BatchCounts counts;  // total, exported, failed, skipped
    double seconds;
    std::string line, summary;
  };
  // When nothing was exported the rate is 0.0, even at zero seconds, and no time left is shown.
  const Case cases[] = {
      {{10, 0, 0, 10}, 0.5, "10/10 done, 0 failed, 0.0 pictures/s",
       "0 of 10 exported, 0 failed, 10 up to date in 0.5 s (0.0 pictures a second)"},
      {{100, 4, 0, 50}, 2, "54/100 done, 0 failed, 2.0 pictures/s, 0:23 left",
       "4 of 100 exported, 0 failed, 50 up to date in 2.0 s (2.0 pictures a second)"},
      {{8, 2, 2, 0}, 1, "4/8 done, 2 failed, 2.0 pictures/s, 0:02 left",
       "2 of 8 exported, 2 failed in 1.0 s (2.0 pictures a second)"},
      {{3, 0, 0, 0}, 0, "0/3 done, 0 failed, 0.0 pictures/s", "0 of 3 exported, 0 failed in 0.0 s (0.0 pictures a second)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BatchProgress::Line(c.counts, c.seconds), c.line);
    EXPECT_EQ(BatchProgress::Summary(c.counts, c.seconds, ""), c.summary);
  }
}

}  // namespace
