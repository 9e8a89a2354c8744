// velmo [host options] [options] [GIF files or directory]: the emulated PC with the program on it.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "frame/version.h"
#include "host/batch_export.h"
#include "host/display.h"
#include "host/host_options.h"
#include "host/picture_argument.h"
#include "host/quoting.h"
#include "host/program_run.h"
#include "host/screen_export.h"
#include "host/usage.h"

namespace {

int Fail(const std::string& message) {
  // Arguments in messages are quoted where they are joined in; this catches any other.
  std::fprintf(stderr, "velmo: %s\n", host::Escaped(message).c_str());
  return host::usageErrorStatus;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  // Standard output may be a pipe that closes early: the writes fail, the run goes on.
  std::signal(SIGPIPE, SIG_IGN);
  std::string error;
  std::optional<host::HostOptions> options = host::ParseHostOptions(argumentCount, arguments, error);
  if (!options) return Fail(error);
  if (options->request == host::HostOptions::Request::help) {
    std::fputs(host::HelpText().c_str(), stdout);
    return 0;
  }
  if (options->request == host::HostOptions::Request::version) {
    std::printf("%s\n", programTitle);
    return 0;
  }
  if (!options->batch.Active() && options->batch != host::BatchOptions{})
    return Fail("--export-format, --files-from, --null, --jobs, --update and --manifest shape an --export-dir run");
  if (options->batch.Active()) {
    if (!host::CheckDisplay(*options, error)) return Fail(error);
    return host::RunBatch(*options);
  }
  host::PictureArgument picture = host::PictureArgument::none;
  if (!host::CheckDisplay(*options, error) || !host::PreparePictureArgument(*options, picture, error) ||
      !host::CheckExport(*options, picture, error))
    return Fail(error);
  if (!options->snapshotDirectory.empty()) {
    std::error_code fault;
    std::filesystem::create_directories(options->snapshotDirectory, fault);
    if (fault) return Fail("--snapshot=" + options->snapshotDirectory + ": " + fault.message());
  }
  std::optional<host::RunEnd> end = host::RunProgram(*options, true, error);
  if (!end) return Fail(error);
  return end->status;
}
