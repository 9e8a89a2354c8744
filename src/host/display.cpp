/*
 * Creates the host for a display name through one table of rows. CreateHost finds the row and
 * calls its function; the auto row's function walks the same table, takes the first display that
 * opens, and falls back to the headless host. The terminal and window rows get their openers from
 * the displays module, while the none row does without it.
 */
#include "host/display.h"

#include <cstdio>

#include "host/display_module.h"
#include "host/headless_host.h"

namespace host {
namespace {

std::unique_ptr<pc::Host> CreateHeadless(const HostOptions& options, std::string&) {
  return std::make_unique<HeadlessHost>(options.keys, options.snapshotDirectory, options.exportPath,
                                        options.pictureWord);
}

std::unique_ptr<pc::Host> CreateTerminal(const HostOptions& options, std::string& whyNot) {
  const DisplayModule* module = LoadDisplayModule(whyNot);
  return module ? module->openTerminal(options, whyNot) : nullptr;
}

std::unique_ptr<pc::Host> CreateWindow(const HostOptions& options, std::string& whyNot) {
  const DisplayModule* module = LoadDisplayModule(whyNot);
  return module ? module->openWindow(options, whyNot) : nullptr;
}

// Declared ahead because the table points to this function and its body walks the table.
std::unique_ptr<pc::Host> CreateAuto(const HostOptions& options, std::string& whyNot);

// The auto row's flag must stay false, or CreateAuto would find its own row and call itself
// without end.
constexpr DisplayRow displays[] = {
    {"none", "headless: --keys types, --snapshot keeps screens", false, CreateHeadless},
    {"auto", "default: the first below that runs, else none", false, CreateAuto},
    {"terminal", "the terminal the command was typed in", true, CreateTerminal},
    {"window", "a window on the desktop", true, CreateWindow},
};

// A display that cannot run is passed over. Without the module none can, and the note
// says why, since a terminal or a desktop may well be there.
std::unique_ptr<pc::Host> CreateAuto(const HostOptions& options, std::string& whyNot) {
  // Kept apart from whyNot, which the openers may fill, so that the note below gives a reason only
  // when the module itself could not be loaded.
  std::string noModule;
  if (LoadDisplayModule(noModule) != nullptr)
    for (const DisplayRow& display : displays)
      if (display.triedByAuto)
        if (std::unique_ptr<pc::Host> host = display.create(options, whyNot)) return host;
  // A run given a snapshot directory goes headless without the note.
  if (options.snapshotDirectory.empty())
    std::fprintf(stderr, "velmo: %s; the run is headless (--snapshot=DIR writes its screens)\n",
                 noModule.empty() ? "no display here" : noModule.c_str());
  return CreateHeadless(options, whyNot);
}

}  // namespace

std::span<const DisplayRow> Displays() { return displays; }

const DisplayRow* FindDisplay(std::string_view name) {
  for (const DisplayRow& display : displays)
    if (display.name == name) return &display;
  return nullptr;
}

bool CheckDisplay(const HostOptions& options, std::string& error) {
  if (FindDisplay(options.display) != nullptr) return true;
  error = "--display=" + options.display + ": the display is ";
  // Each row's address is compared with the first and last to choose the separator, giving "none,
  // auto, terminal or window".
  for (const DisplayRow& display : displays)
    error += std::string(&display == displays ? "" : &display == std::end(displays) - 1 ? " or " : ", ") +
             std::string(display.name);
  return false;
}

std::unique_ptr<pc::Host> CreateHost(const HostOptions& options, std::string& error) {
  const DisplayRow* display = FindDisplay(options.display);
  std::string whyNot;
  std::unique_ptr<pc::Host> host = display != nullptr ? display->create(options, whyNot) : nullptr;
  // An unknown name and a display that failed without a reason both leave whyNot empty and get the
  // general message.
  if (host == nullptr) error = whyNot.empty() ? "--display=" + options.display + " cannot run here" : whyNot;
  return host;
}

}  // namespace host
