// Arguments shown in messages as a shell would take them back, the way coreutils quotes
// file names: a word without blanks, quotes, backslashes or control bytes as it is, any
// other in single quotes, with every control byte written as $'\ooo' outside them, so
// that no argument can move the cursor, retitle the terminal or hide part of the message.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string Quoted(std::string_view text);

// text with each control byte written as \ooo: for messages that hold arguments already
// joined into them.
std::string Escaped(std::string_view text);

}  // namespace host
