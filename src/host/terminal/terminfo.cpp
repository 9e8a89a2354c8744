#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace frontend {

TerminfoEntry LookUpTerminfo(const char* terminalType) {
  TerminfoEntry entry;
  if (terminalType == nullptr || *terminalType == '\0') return entry;
  int error = 0;
  // With somewhere to put the error, setupterm prints nothing and never exits.
  if (setupterm(terminalType, STDOUT_FILENO, &error) != OK) return entry;
  entry.found = true;
  char cursorAddress[] = "cup", colours[] = "colors";
  const char* cup = tigetstr(cursorAddress);
  entry.addressesCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  entry.colours = tigetnum(colours) > 0 ? tigetnum(colours) : 0;
  del_curterm(cur_term);
  return entry;
}

}  // namespace frontend
