#pragma once

// Puts every global of the shell (screen flag, command line, file list, positions)
// back to its load-time value.
void Resetshellstate();
