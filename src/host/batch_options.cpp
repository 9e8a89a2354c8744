/*
 * Turns the text of each batch option into a field of options.batch. A setter returns whether it
 * accepts the value, and on refusal leaves a short message that does not name the option. NonEmpty
 * serves the options that need some text, while SetJobs writes its field only once the number has
 * passed its checks.
 */
#include "host/batch_options.h"

#include <charconv>

#include "host/host_options.h"

namespace host {
namespace {

// The field is written before the check, so a refused empty value still replaces what was there.
bool NonEmpty(std::string_view value, std::string& field, const char* needed, std::string& error) {
  field = value;
  if (value.empty()) error = needed;
  return !value.empty();
}

}  // namespace

bool SetExportDirectory(std::string_view value, HostOptions& options, std::string& error) {
  return NonEmpty(value, options.batch.directory, "a directory is needed", error);
}

bool SetExportFormat(std::string_view value, HostOptions& options, std::string& error) {
  options.batch.format = value;
  if (value == "png" || value == "gif") return true;
  error = "the format is png or gif";
  return false;
}

bool SetFilesFrom(std::string_view value, HostOptions& options, std::string& error) {
  return NonEmpty(value, options.batch.listPath, "a file is needed (- for standard input)", error);
}

bool SetNullSeparated(std::string_view, HostOptions& options, std::string&) {
  options.batch.nullSeparated = true;
  return true;
}

bool SetJobs(std::string_view value, HostOptions& options, std::string& error) {
  int jobs = 0;
  // from_chars stops at the first character that is no digit: "4x" reads as 4 but leaves end short
  // of the text's end, which refuses it. A number too large for int sets fault.
  auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (!value.empty() && fault == std::errc() && end == value.data() + value.size() && jobs >= 1 &&
      jobs <= BatchOptions::mostJobs) {
    options.batch.jobs = jobs;
    return true;
  }
  error = "run 1 to " + std::to_string(BatchOptions::mostJobs) + " pictures at once";
  return false;
}

bool SetUpdate(std::string_view, HostOptions& options, std::string&) {
  options.batch.update = true;
  return true;
}

bool SetManifest(std::string_view value, HostOptions& options, std::string& error) {
  return NonEmpty(value, options.batch.manifestPath, "a file is needed (FILE.tsv)", error);
}

}  // namespace host
