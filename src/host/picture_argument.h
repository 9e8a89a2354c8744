// The picture argument as a host path. The program reads only DOS names, so the host makes
// the directory of the file visible to it (the drive that already holds it, or a new
// drive letter on that directory), starts it there and hands it the file's 8.3 name.
// A directory starts the shell in it. A path that does not exist is handed on unchanged,
// for the program to answer as it does.
#pragma once

#include <string>

#include "host/host_options.h"

namespace host {

enum class PictureArgument {
  none,       // the command names no file (options alone, or nothing)
  file,       // a host file, now named by its 8.3 name
  directory,  // a host directory, now the starting directory
  unknown,    // no such host path: left to the program
};

// Rewrites options.programArguments and options.machine (mounts, working directory) for
// the command's operand. False and a message (without "velmo: ") when the command names
// more than one path.
bool PreparePictureArgument(HostOptions& options, PictureArgument& kind, std::string& error);

}  // namespace host
