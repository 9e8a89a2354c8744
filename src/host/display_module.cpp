// The entry point of the displays module (see display_module.h).
#include "host/display_module.h"

#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

namespace host {
namespace {

// The terminal the program was started from, if it was.
std::unique_ptr<pc::Host> OpenTerminal(const HostOptions& options, std::string& whyNot) {
  return frontend::TerminalHost::Open({frontend::ParseGraphics(options.graphics), options.mute}, &whyNot);
}

std::unique_ptr<pc::Host> OpenWindow(const HostOptions& options, std::string& whyNot) {
  const frontend::Scaling scaling = options.smooth    ? frontend::Scaling::smooth
                                    : options.integer ? frontend::Scaling::integer
                                                      : frontend::Scaling::sharp;
  return frontend::WindowHost::Open({scaling, options.mute, options.display == "auto"}, &whyNot);
}

constexpr DisplayModule module{OpenTerminal, OpenWindow};

}  // namespace
}  // namespace host

extern "C" __attribute__((visibility("default"))) const host::DisplayModule* VelmoDisplayModule() {
  return &host::module;
}
