// The picture paths as host paths. The program reads only DOS names, so the host makes
// the directory of a file visible to it (the drive that already holds it, or a new drive
// letter on that directory), starts it there and hands it the file's 8.3 name. A
// directory starts the shell in it. A path that does not exist is handed on unchanged,
// for the program to answer as it does.
//
// Several paths must all be files: they become a drive of their own that lists exactly
// them (up to the shell's limit of entries; a line on standard error says when more were
// named), and the program starts there with the first one named.
#pragma once

#include <string>

#include "host/host_options.h"

namespace host {

enum class PictureArgument {
  none,       // the command names no file (options alone, or nothing)
  file,       // a host file, now named by its 8.3 name
  directory,  // a host directory, now the starting directory
  several,    // host files, now a drive of their own with the first named
  unknown,    // no such host path: left to the program
};

// Rewrites the picture paths of options.programArguments and options.machine (mounts,
// working directory) for them. False and a message (without "velmo: ") when one of
// several paths is missing or not a file.
bool PreparePictureArgument(HostOptions& options, PictureArgument& kind, std::string& error);

}  // namespace host
