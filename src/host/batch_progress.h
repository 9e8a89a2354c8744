// A batch export's account on standard error: while it runs, when standard error is a
// terminal, one line rewritten in place (done / total, failed, pictures a second, time
// left); at the end one summary line, terminal or not.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace host {

struct BatchCounts {
  size_t total = 0, exported = 0, failed = 0, skipped = 0;
  size_t Done() const { return exported + failed + skipped; }
};

class BatchProgress {
 public:
  explicit BatchProgress(bool live);

  // Redraws the line, at most ten times a second unless forced.
  void Update(const BatchCounts& counts, bool force = false);
  // A line of its own (a picture's message), the progress line redrawn below it.
  void Say(const std::string& line, const BatchCounts& counts);
  // The summary; interruptedBy names the signal that stopped the run, or is empty.
  void Finish(const BatchCounts& counts, const std::string& interruptedBy);

  // The texts of the progress line and the summary (without "velmo: "), for tests. Their
  // pictures a second are the pictures exported: skips and failures count as done only.
  static std::string Line(const BatchCounts& counts, double seconds);
  static std::string Summary(const BatchCounts& counts, double seconds, const std::string& interruptedBy);

 private:
  using Clock = std::chrono::steady_clock;
  double Seconds() const;
  void Clear();

  bool live_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_{};
};

}  // namespace host
