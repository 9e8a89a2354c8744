// velmo_portscript: runs a port script on the emulated PC and prints one line per record,
// in the format of the peer emulator's answer sheets, so that `diff` compares them.
//   velmo_portscript --adapter=NAME [--vram=KB] SCRIPT
// The machine starts as after power-on (BIOS text mode 3). Exit status 0, or 1 with a
// message on standard error for a script that cannot be read or parsed, 2 for bad options.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "host/host_options.h"
#include "host/portscript/port_script.h"
#include "host/portscript/port_script_run.h"
#include "pc/machine.h"

namespace {

constexpr std::string_view usage = "usage: velmo_portscript --adapter=NAME [--vram=KB] SCRIPT";

int Fail(int status, const std::string& message) {
  std::cerr << "velmo_portscript: " << message << "\n";
  return status;
}

}  // namespace

int main(int argumentCount, char** arguments) {
  pc::MachineConfig config;
  config.adapter = pc::AdapterKind::vga;
  std::string scriptPath;
  for (int i = 1; i < argumentCount; ++i) {
    const std::string_view argument = arguments[i];
    if (argument.starts_with("--adapter=")) {
      const std::optional<pc::AdapterKind> adapter = host::AdapterNamed(argument.substr(10));
      if (!adapter) return Fail(2, "unknown adapter '" + std::string(argument.substr(10)) + "'");
      config.adapter = *adapter;
    } else if (argument.starts_with("--vram=")) {
      const std::string_view kb = argument.substr(7);
      if (kb != "256" && kb != "512" && kb != "1024") return Fail(2, "--vram takes 256, 512 or 1024");
      config.videoMemoryKB = static_cast<uint32_t>(std::stoul(std::string(kb)));
    } else if (argument.starts_with("--") || !scriptPath.empty()) {
      return Fail(2, std::string(usage));
    } else {
      scriptPath = argument;
    }
  }
  if (scriptPath.empty()) return Fail(2, std::string(usage));

  std::ifstream file(scriptPath, std::ios::binary);
  if (!file) return Fail(1, scriptPath + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  const std::optional<host::PortScript> script = host::ParsePortScript(text.str(), error);
  if (!script) return Fail(1, scriptPath + ": " + error);

  pc::Machine machine(config);
  pc::MakeCurrent(&machine);
  for (const std::string& line : host::RunPortScript(*script)) std::cout << line << "\n";
  pc::MakeCurrent(nullptr);
  return 0;
}
