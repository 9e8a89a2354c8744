// The four help screens shown on F1.
#pragma once

void Showhelp();
