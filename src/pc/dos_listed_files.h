// A DOS directory that lists exactly the host files it is given, wherever each lives: the
// root of a drive of named files. Each file appears under its 8.3 name, as it would in a
// directory of its own (two files of one name get aliases, as two spellings of a name
// would). It holds no directories; kind and size are read from the host at each lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos_directory.h"

namespace pc {

class DosListedFiles {
 public:
  explicit DosListedFiles(const std::vector<std::string>& hostFiles);

  size_t Size() const { return files_.size(); }
  // The DOS name of hostFiles[index]; empty when it has none (its every alias taken).
  const std::string& DosName(size_t index) const { return files_[index].dosName; }
  // The entries whose DOS name matches pattern (DosDirectory::Matches), in the order given.
  std::vector<DosEntry> Matching(std::string_view pattern) const;
  // The host file of a DOS name, case ignored.
  std::optional<std::string> HostFile(std::string_view dosName) const;

 private:
  struct File {
    std::string hostFile, hostName, dosName;  // the path as given, its last component, 8.3
  };
  std::vector<File> files_;
};

}  // namespace pc
