/*
 * Gives each object its own directory, created in the constructor and deleted with its contents in
 * the destructor.
 */
#include "support/temporary_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::WriteFile(std::string_view relative, std::string_view bytes) {
  // relative must not be an absolute path: the / operator would then drop path_ and the file would
  // land outside this directory.
  std::filesystem::path path = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
  return path.string();
}

std::string TemporaryDirectory::MakeDirectory(std::string_view relative) {
  std::filesystem::path path = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(path);
  return path.string();
}

}  // namespace testing_support
