// What the terminfo database says about a terminal type.
#pragma once

namespace frontend {

struct TerminfoEntry {
  bool found = false;            // the database has an entry for the type
  bool addressesCursor = false;  // it can move the cursor to a row and column
  int colours = 0;               // how many colours it has (0: none)
};

TerminfoEntry LookUpTerminfo(const char* terminalType);

}  // namespace frontend
