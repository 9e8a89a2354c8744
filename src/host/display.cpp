#include "host/display.h"

#include <array>
#include <cstdio>

#include "host/headless_host.h"

namespace host {
namespace {

std::unique_ptr<pc::Host> CreateHeadless(const HostOptions& options) {
  return std::make_unique<HeadlessHost>(options.keys, options.snapshotDirectory);
}

// Front-ends, most capable first, e.g.
//   constexpr std::array displays{DisplayChoice{"window", CreateWindowHost}, ...};
constexpr std::array<DisplayChoice, 0> displays{};

}  // namespace

std::span<const DisplayChoice> Displays() { return displays; }

std::unique_ptr<pc::Host> CreateHost(const HostOptions& options, std::string& error) {
  if (options.display == "none") return CreateHeadless(options);
  if (options.display == "auto") {
    for (const DisplayChoice& display : Displays())
      if (std::unique_ptr<pc::Host> host = display.create(options)) return host;
    if (options.snapshotDirectory.empty())
      std::fputs("velmo: no display here; the run is headless (--snapshot=DIR writes its screens)\n", stderr);
    return CreateHeadless(options);
  }
  for (const DisplayChoice& display : Displays()) {
    if (display.name != options.display) continue;
    if (std::unique_ptr<pc::Host> host = display.create(options)) return host;
    error = "--display=" + options.display + " cannot run here";
    return nullptr;
  }
  error = "--display=" + options.display + " is not built into this program";
  return nullptr;
}

}  // namespace host
