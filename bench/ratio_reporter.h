// A console reporter that ends with each benchmark's time as a ratio to yardstick runs of
// the same program run: speeds are compared within one run, never across runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // baseOf(name) is the name of the run that the run name is compared with, or "" for
  // none. With --benchmark_repetitions the medians are compared.
  struct Yardstick {
    std::string title;
    std::function<std::string(const std::string&)> baseOf;
  };

  explicit RatioReporter(std::function<std::string(const std::string&)> baseOf)
      : RatioReporter({{"", std::move(baseOf)}}) {}
  // groupOf(name), when not "", names a group of runs whose ratios are also given as one
  // geometric mean per yardstick.
  explicit RatioReporter(std::vector<Yardstick> yardsticks,
                         std::function<std::string(const std::string&)> groupOf = nullptr)
      : yardsticks_(std::move(yardsticks)), groupOf_(std::move(groupOf)) {}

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
    for (const Yardstick& yardstick : yardsticks_) {
      if (!yardstick.title.empty()) std::printf("\nRatios to %s:\n", yardstick.title.c_str());
      std::map<std::string, std::pair<double, int>> groups;  // sum of logarithms, count
      for (const auto& [name, time] : seconds_) {
        const auto base = seconds_.find(yardstick.baseOf(name));
        if (base == seconds_.end() || base->first == name || base->second <= 0) continue;
        const double ratio = time / base->second;
        std::printf("%-44s / %-32s = %.3f\n", name.c_str(), base->first.c_str(), ratio);
        if (groupOf_ == nullptr) continue;
        const std::string group = groupOf_(name);
        if (group.empty()) continue;
        groups[group].first += std::log(ratio);
        ++groups[group].second;
      }
      for (const auto& [group, sum] : groups) {
        std::printf("%-44s   geometric mean of %2d    = %.3f\n", group.c_str(), sum.second,
                    std::exp(sum.first / sum.second));
      }
    }
  }

 private:
  std::vector<Yardstick> yardsticks_;
  std::function<std::string(const std::string&)> groupOf_;
  std::map<std::string, double> seconds_;
};
