// The program on the emulated PC in a web page. The page passes the choices of its address
// as host options and the picture to open as the program's argument; drive C: is the
// page's folder in memory, which holds the samples and the pictures dropped on the page.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/program.h"
#include "host/host_options.h"
#include "host/web/browser_host.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

constexpr const char* pageFolder = "/c";

}  // namespace

int main(int argumentCount, char** arguments) {
  std::string error;
  std::optional<host::HostOptions> options = host::ParseHostOptions(argumentCount, arguments, error);
  if (!options) {
    std::fprintf(stderr, "velmo: %s\n", error.c_str());
    return host::usageErrorStatus;
  }
  options->machine.mounts = {pc::Mount{'C', pageFolder}};
  options->machine.hostWorkingDirectory = pageFolder;
  // The run ends in Exitprogram, which the page sees as the module's exit.
  frontend::BrowserHost display;
  pc::Machine machine(options->machine);
  machine.AttachHost(&display);
  pc::MakeCurrent(&machine);
  std::vector<char*> programArguments;
  for (std::string& argument : options->programArguments) programArguments.push_back(argument.data());
  programArguments.push_back(nullptr);
  pc::Exitprogram(Velmomain(static_cast<int>(programArguments.size() - 1), programArguments.data()));
}
