// Where the user is: the drive and directory the program started in, to go back to at
// the end, and the current directory the shell shows and lists.
#pragma once

#include <string>

constexpr int directoryLength = 80;  // bytes, terminator included

extern int startDrive;
extern char startDirectory[directoryLength];
extern char currentDirectory[directoryLength];
// The full starting directory, which may be longer than startDirectory holds, so that
// the way back is never a shortened path.
extern std::string startPath;

// Takes the system's current drive and directory as the starting ones and as
// currentDirectory.
void Rememberstartdirectory();

// Makes the starting drive and directory current again.
void Returntostartdirectory();

// Makes currentDirectory the system's current directory; an over-long one is cut at
// a path separator so that no partial name is shown.
void Readcurrentdirectory();
