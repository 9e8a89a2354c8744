// Where a batch export writes each picture, and whether two paths are one file.
#pragma once

#include <optional>
#include <string>

namespace host {

// The output for input under directory, its extension replaced by extension (".png"):
// a relative input keeps its folders (a/b.gif -> DIR/a/b.png); an absolute one, or one
// that reaches up with "..", keeps only its file name, so that nothing is written outside
// directory. Folders "." in the input are dropped.
std::string OutputPathFor(const std::string& directory, const std::string& input, const std::string& extension);

// The identity of an existing file (device and inode), or of the path it would have once
// resolved when it does not exist yet, for comparing outputs with inputs and one another.
struct FileIdentity {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  std::string resolved;  // the absolute path, symbolic links of its existing part resolved
  bool operator==(const FileIdentity& other) const;
};
FileIdentity IdentityOf(const std::string& path);

}  // namespace host
