// The program's frame: start, normal end and Ctrl-Break.
#pragma once

// The program entry: argument 0 is the program name. Returns the exit status of a
// normal end.
int Velmomain(int argumentCount, char** arguments);

// Installed as the Ctrl-Break handler; 0 asks the system to end the program.
int Breakhandler();
