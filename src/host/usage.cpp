/*
 * Builds the help text in one string: fixed paragraphs around rows made from the option and
 * display tables, so a new table entry is listed without a change here.
 */
#include "host/usage.h"

#include <algorithm>

#include "host/display.h"
#include "host/host_options.h"
#include "shell/help.h"

namespace host {

std::string HelpText() {
  std::string text =
      "Usage: velmo [host options] [options] [GIF files or directory]\n"
      "Shows GIF pictures on an emulated PC with an EGA, VGA or super-VGA adapter.\n"
      "Options and pictures may come in any order; the words after -- go to the program\n"
      "as typed.\n"
      "\n"
      "Host options (--name=VALUE or --name VALUE):\n";
  // Two columns, the second at column 33 unless the first is longer.
  auto line = [&text](std::string left, std::string_view right) {
    // At least two spaces stay between the columns: a left part of 10 characters is padded to 30,
    // while one of 35 becomes 37 and its meaning starts at column 40.
    left.resize(std::max<size_t>(left.size() + 2, 30), ' ');
    text += "  " + left + std::string(right) + "\n";
  };
  for (const HostOption& option : HostOptionTable()) {
    std::string form = std::string("--").append(option.name);
    // An option with an empty value text is listed as the bare --name.
    if (!option.value.empty()) form.append("=").append(option.value);
    line(std::move(form), option.meaning);
  }
  text += "\nDisplays:\n";
  for (const DisplayRow& display : Displays()) line(std::string(display.name), display.meaning);
  text += "\nThe program's options (before or after the picture):\n" + Optionshelp();
  text += "\nMore in man velmo; F1 in the shell shows these options and the keys.\n";
  return text;
}

}  // namespace host
