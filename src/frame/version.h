// The program's name and version as it shows them: on the shell's title row, in the exit
// banner and in the host's --version. Change the version here only.
#pragma once

inline constexpr char programTitle[] = "Velmo V2.1";
