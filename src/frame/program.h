// The program's frame: start, normal end, Ctrl-Break and fatal errors.
#pragma once

#include <string>

constexpr int directoryLength = 80;  // bytes, terminator included

extern int startDrive;
extern char startDirectory[directoryLength];
extern char currentDirectory[directoryLength];
// The full starting directory, which may be longer than startDirectory holds, so that
// the way back is never a shortened path.
extern std::string startPath;

// The program entry: argument 0 is the program name. Returns the exit status of a
// normal end.
int Velmomain(int argumentCount, char** arguments);

// Installed as the Ctrl-Break handler; 0 asks the system to end the program.
int Breakhandler();

// Ends the program with status 255 after printing "velmo: <message>".
[[noreturn]] void Fatalerror(const char* message);

// Makes currentDirectory the system's current directory; an over-long one is cut at
// a path separator so that no partial name is shown.
void Readcurrentdirectory();
