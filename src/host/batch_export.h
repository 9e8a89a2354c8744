// velmo --export-dir=DIR PICTURE...: every picture exported to DIR (output_paths.h), each
// file what --export=FILE writes for that picture alone, several pictures at once.
//
// Each picture runs in a process of its own, forked from this one before the program has
// run here: the program is plain functions over global state, one instance of it a
// process, so a fork gives each picture its own emulated PC and program with nothing
// shared, at the cost of a fork (a fraction of a millisecond) instead of a start of
// velmo (loading, linking, parsing). The worker's standard error is kept in memory and
// its result in a page shared with this process.
//
// Statuses: 0 every picture exported (or up to date); 1 at least one ended with the
// program's message (each as "PATH: message" on standard error); 2 a usage error, before
// any work; 3 a file could not be written; 128 + N after signal N (130 for Ctrl-C, 143 for
// SIGTERM): the running pictures are stopped, their temporary files removed, every file
// written is complete, and the summary (and manifest) still written.
#pragma once

#include "host/host_options.h"

namespace host {

int RunBatch(HostOptions& options);

}  // namespace host
