// velmo [host options] [options] [GIF files or directory]: the emulated PC with the program on it.
#include <csignal>
#include <cstdio>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <vector>

#include "frame/program.h"
#include "frame/version.h"
#include "host/display.h"
#include "host/headless_host.h"
#include "host/host_options.h"
#include "host/picture_argument.h"
#include "host/quoting.h"
#include "host/screen_export.h"
#include "host/usage.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc.h"

extern char** environ;

namespace {

// The program's end unwinds to main, so that the host and the machine are destroyed in
// order (a front-end gives the terminal back) before the process exits.
struct ProgramEnd {
  int status;
};

[[noreturn]] void EndProgram(int status) { throw ProgramEnd{status}; }

// The DOS environment is the host's.
void CopyEnvironment(pc::MachineConfig& config) {
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text = *entry;
    size_t equals = text.find('=');
    if (equals != std::string_view::npos && equals > 0)
      config.environment.emplace_back(text.substr(0, equals), text.substr(equals + 1));
  }
}

// Ctrl-C in the shell that started a run is the PC's Ctrl-Break: the program's handler runs
// at its next key test or wait. A second Ctrl-C before the program has seen the first ends
// the process, so that a program that never looks can still be stopped. A display that
// handles SIGINT itself keeps its own handler.
std::atomic<pc::Keyboard*> interruptedKeyboard = nullptr;

void Interrupt(int signalNumber) {
  pc::Keyboard* keyboard = interruptedKeyboard.load();
  if (keyboard == nullptr || keyboard->BreakPending()) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    return;
  }
  keyboard->PressBreak();
}

bool CatchInterrupts(pc::Keyboard& keyboard) {
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return false;
  interruptedKeyboard = &keyboard;
  std::signal(SIGINT, Interrupt);
  return true;
}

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
  host::PictureArgument picture = host::PictureArgument::none;
  if (!host::CheckDisplay(*options, error) || !host::PreparePictureArgument(*options, picture, error) ||
      !host::CheckExport(*options, picture, error))
    return Fail(error);
  if (!options->snapshotDirectory.empty()) {
    std::error_code fault;
    std::filesystem::create_directories(options->snapshotDirectory, fault);
    if (fault) return Fail("--snapshot=" + options->snapshotDirectory + ": " + fault.message());
  }
  CopyEnvironment(options->machine);

  std::unique_ptr<pc::Host> display = host::CreateHost(*options, error);
  if (!display) return Fail(error);
  int status = 0;
  {
    pc::Machine machine(options->machine);
    machine.AttachHost(display.get());
    pc::MakeCurrent(&machine);
    pc::SetExitHandler(EndProgram);
    const bool catchingInterrupts = CatchInterrupts(machine.Keys());
    std::vector<char*> programArguments;
    for (std::string& argument : options->programArguments) programArguments.push_back(argument.data());
    programArguments.push_back(nullptr);
    try {
      status = Velmomain(static_cast<int>(programArguments.size() - 1), programArguments.data());
      pc::Exitprogram(status);
    } catch (const ProgramEnd& end) {
      status = end.status;
    }
    std::fflush(stdout);
    if (catchingInterrupts) std::signal(SIGINT, SIG_DFL);
    interruptedKeyboard = nullptr;
    pc::MakeCurrent(nullptr);
  }
  if (auto* headless = dynamic_cast<host::HeadlessHost*>(display.get())) status = headless->FinalStatus(status);
  return status & 0xFF;
}
