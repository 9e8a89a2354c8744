/*
 * Maps an input path to its output by path text alone, without touching the disk, while file
 * identities come from asking the file system.
 */
#include "host/output_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace host {

std::string OutputPathFor(const std::string& directory, const std::string& input, const std::string& extension) {
  const std::filesystem::path in(input);
  std::filesystem::path kept;
  bool reachesUp = in.is_absolute();
  for (const std::filesystem::path& part : in.relative_path()) {
    if (part == "..") reachesUp = true;
    if (part != "." && !part.empty()) kept /= part;
  }
  // A single ".." drops every folder, even where the path would stay inside: a/../b.gif gives
  // DIR/b.png.
  if (reachesUp) kept = in.filename();
  return (std::filesystem::path(directory) / kept.replace_extension(extension)).string();
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  // Hard links to one file are equal here though their paths differ.
  if (exists && other.exists) return device == other.device && inode == other.inode;
  return resolved == other.resolved;
}

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity identity;
  std::error_code ignored;
  identity.resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored).string();
  struct stat status {};
  // stat follows symbolic links, so a link and its target share one identity.
  if (stat(path.c_str(), &status) == 0) {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  return identity;
}

}  // namespace host
