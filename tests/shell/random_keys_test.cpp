// Long runs of random keys through the shell: commands made of random words, edits at
// every position, the help and messages in between. Nothing may overflow (the sanitizers
// watch) and the editor's state must stay in its ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "frame/options.h"
#include "shell/browser.h"
#include "shell/command.h"
#include "shell/machine_fixture.h"

namespace shell_test {
namespace {

class RandomKeysTest : public ProgramTest {};

TEST_F(RandomKeysTest, StateStaysInRange) {
  File("A.GIF", TwoColourPicture());
  File("B.GIF", "GIF89a");
  Directory("SUB");
  Start();

  const std::string characters = "-abmnvxzXY0123456789.:\\ABGIF ";
  const std::vector<pc::Key> specialKeys = {enter, backspace, tab,  shiftTab, home, end,   left, right,
                                            up,    down,      pageUp, pageDown, deleteKey, insert, f1};
  std::mt19937 random(20261222);
  const auto nextKey = [&]() -> pc::Key {
    if (random() % 4 == 0) return specialKeys[random() % specialKeys.size()];
    return Ascii(characters[random() % characters.size()]);
  };
  const auto check = [&] {
    ASSERT_GE(editPosition, 0);
    ASSERT_LE(editPosition, 57);
    ASSERT_EQ(commandLine[70], '\0');
    ASSERT_GE(selectedIndex, 0);
    ASSERT_LE(selectedIndex, std::max<int16_t>(fileCount - 1, 0));
    ASSERT_EQ(std::strlen(selectedName), 12U);
    ASSERT_LT(std::strlen(pictureName), sizeof pictureName);
  };
  int steps = 0;
  for (int step = 0; step < 3000; ++step) {
    Then([&] {
      ++steps;
      check();
      Keys({nextKey()});
    });
  }
  for (int step = 0; step < 8; ++step) Then([&] { Keys({escape}); });
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(steps, 3000);
  check();
}

}  // namespace
}  // namespace shell_test
