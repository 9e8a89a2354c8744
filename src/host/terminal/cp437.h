// Code page 437, the PC's character set, and the Unicode characters that look the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace frontend {

// Code 0 (an empty cell) shows as a blank; 0xFF is the no-break space.
char32_t Cp437ToUnicode(uint8_t code);
// The code page 437 code of a character beyond ASCII, if the code page has it.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);

}  // namespace frontend
