// The terminal and window displays are a module of their own, loaded when a run first asks
// for one of them, so that their libraries (SDL2 with its tens of dependencies, termkey)
// cost a run that shows neither nothing at start-up. The program finds the module beside
// itself (the build tree) or in ../lib/velmo/ (an installed program).
#pragma once

#include <memory>
#include <string>

#include "host/host_options.h"
#include "pc/machine.h"

namespace host {

// What the module offers: one opener per display, each nullptr when its display cannot run
// here (and may say why in whyNot, or on standard error).
struct DisplayModule {
  std::unique_ptr<pc::Host> (*openTerminal)(const HostOptions& options, std::string& whyNot);
  std::unique_ptr<pc::Host> (*openWindow)(const HostOptions& options, std::string& whyNot);
};

// The module's file name and its one exported function, which returns the openers.
inline constexpr const char* displayModuleFile = "velmo-displays.so";
inline constexpr const char* displayModuleEntry = "VelmoDisplayModule";

// The module, loaded on the first call; nullptr and the reason in whyNot when it cannot be
// found or loaded.
const DisplayModule* LoadDisplayModule(std::string& whyNot);

}  // namespace host
