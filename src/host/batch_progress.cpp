/*
 * Keeps one live line on standard error and prints lasting lines around it. Say wipes the live
 * line, prints its text and forces a redraw; Finish wipes it and leaves the summary. shown_ tells
 * whether a live line stands there, so Clear sends its escape sequence only when there is one to
 * wipe. Time is counted from the object's construction.
 */
#include "host/batch_progress.h"

#include <cstdio>

namespace host {
namespace {

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Duration(double seconds) {
  // Rounded to whole seconds before it is split, so the parts agree: 59.6 gives 1:00 and 3725
  // gives 1:02:05.
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// Up-to-date pictures are skipped at no cost: only exports make the rate.
double Rate(const BatchCounts& counts, double seconds) {
  return seconds > 0 ? static_cast<double>(counts.exported) / seconds : 0;
}

}  // namespace

BatchProgress::BatchProgress(bool live) : live_(live) {}

double BatchProgress::Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

void BatchProgress::Clear() {
  if (shown_) std::fputs("\r\033[K", stderr);
  shown_ = false;
}

void BatchProgress::Update(const BatchCounts& counts, bool force) {
  if (!live_) return;
  const Clock::time_point now = Clock::now();
  // A call within 100 ms of the last drawing is dropped; its counts appear with the next one
  // drawn.
  if (!force && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  std::fprintf(stderr, "\r\033[Kvelmo: %s", Line(counts, Seconds()).c_str());
  std::fflush(stderr);
  shown_ = true;
}

void BatchProgress::Say(const std::string& line, const BatchCounts& counts) {
  Clear();
  std::fprintf(stderr, "%s\n", line.c_str());
  Update(counts, true);
}

std::string BatchProgress::Line(const BatchCounts& counts, double seconds) {
  const double rate = Rate(counts, seconds);
  std::string line = std::to_string(counts.Done()) + "/" + std::to_string(counts.total) + " done, " +
                     std::to_string(counts.failed) + " failed, " + Fixed(rate) + " pictures/s";
  // 100 pictures with 20 exported and 10 skipped after 10 s make a rate of 2, so the 70 remaining
  // show as 0:35. Until something is exported the rate is 0 and the estimate is left out, which
  // also avoids dividing by it.
  if (rate > 0) line += ", " + Duration(static_cast<double>(counts.total - counts.Done()) / rate) + " left";
  return line;
}

std::string BatchProgress::Summary(const BatchCounts& counts, double seconds, const std::string& interruptedBy) {
  std::string text = interruptedBy.empty() ? "" : "stopped by " + interruptedBy + ": ";
  text += std::to_string(counts.exported) + " of " + std::to_string(counts.total) + " exported, " +
          std::to_string(counts.failed) + " failed";
  if (counts.skipped > 0) text += ", " + std::to_string(counts.skipped) + " up to date";
  return text + " in " + Fixed(seconds) + " s (" + Fixed(Rate(counts, seconds)) + " pictures a second)";
}

void BatchProgress::Finish(const BatchCounts& counts, const std::string& interruptedBy) {
  Clear();
  std::fprintf(stderr, "velmo: %s\n", Summary(counts, Seconds(), interruptedBy).c_str());
}

}  // namespace host
