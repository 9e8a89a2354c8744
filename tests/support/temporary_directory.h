// A directory of its own under the system's temporary directory, removed with everything
// in it when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Creates a file (and its parent directories) below the directory; returns its path.
  std::string WriteFile(std::string_view relative, std::string_view bytes = {});
  std::string MakeDirectory(std::string_view relative);

 private:
  std::string path_;
};

}  // namespace testing_support
