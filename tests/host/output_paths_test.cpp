#include "host/output_paths.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Nothing is ever written outside the directory: only relative paths that stay below the
// working directory keep their folders.
TEST(OutputPaths, RelativePathsKeepTheirFoldersOthersOnlyTheirName) {
  struct Case {
    const char *input, *output;
  };
  const Case cases[] = {
      {"b.gif", "OUT/b.png"},
      {"a/b.gif", "OUT/a/b.png"},
      {"./a/./b.GIF", "OUT/a/b.png"},
      {"a//b.gif", "OUT/a/b.png"},
      {"/srv/pics/b.gif", "OUT/b.png"},
      {"../b.gif", "OUT/b.png"},
      {"a/../../etc/b.gif", "OUT/b.png"},
      {"a/..b.gif", "OUT/a/..b.png"},
      {"noextension", "OUT/noextension.png"},
      {"a/.hidden.gif", "OUT/a/.hidden.png"},
      {"a/b.c.gif", "OUT/a/b.c.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputPathFor("OUT", c.input, ".png"), c.output) << c.input;
  EXPECT_EQ(OutputPathFor("OUT/", "a/b.gif", ".gif"), "OUT/a/b.gif");
}

}  // namespace
}  // namespace host
