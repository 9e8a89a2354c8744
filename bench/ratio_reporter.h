// A console reporter that ends with each benchmark's time as a ratio to a yardstick run
// of the same program run: speeds are compared within one run, never across runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // yardstick(name) is the name of the run that the run name is compared with, or ""
  // for none. With --benchmark_repetitions the medians are compared.
  explicit RatioReporter(std::function<std::string(const std::string&)> yardstick)
      : yardstick_(std::move(yardstick)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) seconds_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : seconds_) {
      const auto base = seconds_.find(yardstick_(name));
      if (base == seconds_.end() || base->first == name || base->second <= 0) continue;
      std::printf("%-40s / %-28s = %.3f\n", name.c_str(), base->first.c_str(), time / base->second);
    }
  }

 private:
  std::function<std::string(const std::string&)> yardstick_;
  std::map<std::string, double> seconds_;
};
