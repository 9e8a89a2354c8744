/*
 * Builds the help as one string and prints nothing itself; its rows follow the order of the option
 * and display tables, so a new entry there appears without a change here.
 */
#include "host/usage.h"

#include <algorithm>

#include "host/display.h"
#include "host/host_options.h"

namespace host {

std::string HelpText() {
  std::string text =
      "Usage: velmo [host options] [options] [GIF file or directory]\n"
      "Shows GIF pictures on an emulated PC with an EGA, VGA or super-VGA adapter.\n"
      "\n"
      "Host options (before the program's own):\n";
  // Two columns, the second at column 33 unless the first is longer.
  auto line = [&text](std::string left, std::string_view right) {
    // At least two spaces follow the left part: 10 characters are padded to 30, but 29 become 31,
    // pushing that row's second column one further right.
    left.resize(std::max<size_t>(left.size() + 2, 30), ' ');
    text += "  " + left + std::string(right) + "\n";
  };
  for (const HostOption& option : HostOptionTable())
    line("--" + std::string(option.name) + (option.value.empty() ? "" : "=" + std::string(option.value)),
         option.meaning);
  text += "\nDisplays:\n";
  for (const DisplayRow& display : Displays()) line(std::string(display.name), display.meaning);
  text += "\nThe program's own options and keys are on its F1 screens and in man velmo.\n";
  return text;
}

}  // namespace host
