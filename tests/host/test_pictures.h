// GIF files for the tests that run the whole program.
#pragma once

#include <string>

namespace frontend_test {

// 320 x 200 in four quarters: red, green above; blue, white below (the colours of
// emulated_screens.h).
std::string QuartersGif();

}  // namespace frontend_test
