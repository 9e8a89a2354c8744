#include <dlfcn.h>

#include <filesystem>

#include "host/display_module.h"

namespace host {
namespace {

struct Loaded {
  const DisplayModule* module = nullptr;
  std::string whyNot;
};

Loaded Load() {
  std::error_code fault;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", fault);
  std::string looked;
  for (const char* place : {".", "../lib/velmo"}) {
    const std::filesystem::path path = (program.parent_path() / place / displayModuleFile).lexically_normal();
    looked += (looked.empty() ? "" : " or ") + path.parent_path().string();
    if (fault || !std::filesystem::exists(path)) continue;
    // Every symbol bound now: a module that does not fit this program fails here, with
    // the name of what it lacks, rather than in the middle of a run.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto entry = module ? reinterpret_cast<const DisplayModule* (*)()>(dlsym(module, displayModuleEntry)) : nullptr;
    if (entry == nullptr) return {nullptr, dlerror()};
    return {entry(), {}};
  }
  return {nullptr, "the terminal and window displays are not installed: " + std::string(displayModuleFile) +
                       " is not in " + looked};
}

}  // namespace

const DisplayModule* LoadDisplayModule(std::string& whyNot) {
  static const Loaded loaded = Load();
  if (loaded.module == nullptr) whyNot = loaded.whyNot;
  return loaded.module;
}

}  // namespace host
