// The end of the program on an error it cannot recover from, for every part to call.
#pragma once

// Ends the program with status 255 after printing "velmo: <message>".
[[noreturn]] void Fatalerror(const char* message);
