// Every program global back to its load-time value, so that one process can run the
// program again as if it had just started: one reset per directory, and the reset of
// them all, which tests and fuzz targets call before each run. The fixed colour tables,
// once completed by Initcolortables, stay complete.
#pragma once

// Settings, option scanner, directories.
void Resetframestate();
// The whole program: frame, shell, GIF subsystem, colour and video.
void Resetprogramstate();
