// The host options of a batch export (--export-dir and the options that shape it), set
// from their rows in the host option table (host_options.cpp).
#pragma once

#include <string>
#include <string_view>

namespace host {

struct HostOptions;

struct BatchOptions {
  static constexpr int mostJobs = 1024;

  std::string directory;      // --export-dir; empty: no batch
  std::string format = "png";  // --export-format: png or gif
  std::string listPath;       // --files-from; "-" is standard input
  bool nullSeparated = false;  // --null: the list's paths end in NUL bytes, not newlines
  int jobs = 0;               // -j, --jobs; 0: one per core this process may run on
  bool update = false;        // --update: skip outputs newer than their input
  std::string manifestPath;   // --manifest

  bool Active() const { return !directory.empty(); }
  bool operator==(const BatchOptions&) const = default;
};

// The Set functions of the batch rows (see HostOption).
bool SetExportDirectory(std::string_view value, HostOptions& options, std::string& error);
bool SetExportFormat(std::string_view value, HostOptions& options, std::string& error);
bool SetFilesFrom(std::string_view value, HostOptions& options, std::string& error);
bool SetNullSeparated(std::string_view value, HostOptions& options, std::string& error);
bool SetJobs(std::string_view value, HostOptions& options, std::string& error);
bool SetUpdate(std::string_view value, HostOptions& options, std::string& error);
bool SetManifest(std::string_view value, HostOptions& options, std::string& error);

}  // namespace host
