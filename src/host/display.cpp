#include "host/display.h"

#include <array>
#include <cstdio>

#include "host/display_module.h"
#include "host/headless_host.h"

namespace host {
namespace {

std::unique_ptr<pc::Host> CreateHeadless(const HostOptions& options) {
  return std::make_unique<HeadlessHost>(options.keys, options.snapshotDirectory);
}

std::unique_ptr<pc::Host> CreateTerminal(const HostOptions& options, std::string& whyNot) {
  const DisplayModule* module = LoadDisplayModule(whyNot);
  return module ? module->openTerminal(options, whyNot) : nullptr;
}

std::unique_ptr<pc::Host> CreateWindow(const HostOptions& options, std::string& whyNot) {
  const DisplayModule* module = LoadDisplayModule(whyNot);
  return module ? module->openWindow(options, whyNot) : nullptr;
}

// Front-ends in the order "auto" tries them: the terminal a user typed the command in,
// then a window on the desktop.
constexpr std::array displays{DisplayChoice{"terminal", CreateTerminal}, DisplayChoice{"window", CreateWindow}};

}  // namespace

std::span<const DisplayChoice> Displays() { return displays; }

std::unique_ptr<pc::Host> CreateHost(const HostOptions& options, std::string& error) {
  if (options.display == "none") return CreateHeadless(options);
  if (options.display == "auto") {
    std::string whyNot;  // a display that cannot run is passed over
    for (const DisplayChoice& display : Displays())
      if (std::unique_ptr<pc::Host> host = display.create(options, whyNot)) return host;
    if (options.snapshotDirectory.empty())
      std::fputs("velmo: no display here; the run is headless (--snapshot=DIR writes its screens)\n", stderr);
    return CreateHeadless(options);
  }
  for (const DisplayChoice& display : Displays()) {
    if (display.name != options.display) continue;
    std::string whyNot;
    if (std::unique_ptr<pc::Host> host = display.create(options, whyNot)) return host;
    error = whyNot.empty() ? "--display=" + options.display + " cannot run here" : whyNot;
    return nullptr;
  }
  error = "--display=" + options.display + " is not built into this program";
  return nullptr;
}

}  // namespace host
