#include "host/program_run.h"

#include <csignal>
#include <cstdio>
#include <atomic>
#include <vector>

#include "frame/program.h"
#include "host/display.h"
#include "host/file_replacement.h"
#include "host/headless_host.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/pc.h"

extern char** environ;

namespace host {
namespace {

// The program's end unwinds to RunProgram, so that the host and the machine are destroyed
// in order (a front-end gives the terminal back) before the process exits.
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
    RemoveTemporaryFiles();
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

}  // namespace

std::optional<RunEnd> RunProgram(HostOptions& options, bool catchInterrupts, std::string& error) {
  CopyEnvironment(options.machine);
  std::unique_ptr<pc::Host> display = CreateHost(options, error);
  if (!display) return std::nullopt;
  RunEnd end;
  {
    pc::Machine machine(options.machine);
    machine.AttachHost(display.get());
    pc::MakeCurrent(&machine);
    pc::SetExitHandler(EndProgram);
    const bool catchingInterrupts = catchInterrupts && CatchInterrupts(machine.Keys());
    std::vector<char*> programArguments;
    for (std::string& argument : options.programArguments) programArguments.push_back(argument.data());
    programArguments.push_back(nullptr);
    try {
      end.status = Velmomain(static_cast<int>(programArguments.size() - 1), programArguments.data());
      pc::Exitprogram(end.status);
    } catch (const ProgramEnd& programEnd) {
      end.status = programEnd.status;
    }
    std::fflush(stdout);
    if (catchingInterrupts) std::signal(SIGINT, SIG_DFL);
    interruptedKeyboard = nullptr;
    pc::MakeCurrent(nullptr);
  }
  if (auto* headless = dynamic_cast<HeadlessHost*>(display.get())) {
    end.status = headless->FinalStatus(end.status);
    end.exported = headless->Exported();
  }
  end.status &= 0xFF;
  return end;
}

}  // namespace host
