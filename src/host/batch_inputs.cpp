/*
 * Splits the command line's words at options.firstPicture and adds the paths read from a list file
 * or standard input. GatherBatchInputs copies the words before that index as the program's, takes
 * the rest as pictures, then has ReadList append to the same vector; duplicates are kept. The
 * first bad list entry ends the reading, and the caller then gets a message and no inputs at all.
 */
#include "host/batch_inputs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {
namespace {

// Appends the paths of the list; a line that names no path is refused with its number.
bool ReadList(const BatchOptions& batch, std::vector<std::string>& pictures, std::string& error) {
  const bool fromInput = batch.listPath == "-";
  std::FILE* list = fromInput ? stdin : std::fopen(batch.listPath.c_str(), "rb");
  const std::string name = "--files-from=" + batch.listPath;
  if (list == nullptr) {
    error = name + ": " + std::strerror(errno);
    return false;
  }
  const char end = batch.nullSeparated ? '\0' : '\n';
  std::string line;
  size_t number = 0;
  bool good = true;
  // Ends one path. Without --null one trailing carriage return is dropped, so "a\r\n" names "a";
  // with --null it stays part of the name, and the number counts NUL-ended entries.
  auto take = [&]() {
    ++number;
    if (!batch.nullSeparated && line.ends_with('\r')) line.pop_back();
    if (line.empty()) {
      error = name + ": line " + std::to_string(number) + " is empty; it names no picture";
    } else if (line.find('\0') != std::string::npos) {
      error = name + ": line " + std::to_string(number) + " holds a NUL byte (a list from find -print0 needs --null)";
    } else {
      pictures.push_back(line);
      line.clear();
      return true;
    }
    return false;
  };
  int c = 0;
  while (good && (c = std::getc(list)) != EOF) {
    if (static_cast<char>(c) == end)
      good = take();
    else
      line += static_cast<char>(c);
  }
  if (good && std::ferror(list)) {
    error = name + ": " + std::strerror(errno);
    good = false;
  }
  if (good && !line.empty()) good = take();  // a last path without its end mark
  // Standard input is only borrowed here, so it stays open.
  if (!fromInput) std::fclose(list);
  return good;
}

}  // namespace

std::optional<BatchInputs> GatherBatchInputs(const HostOptions& options, std::string& error) {
  BatchInputs inputs;
  const std::vector<std::string>& words = options.programArguments;
  // firstPicture must not exceed words.size(), or this range runs past the end.
  inputs.programWords.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(options.firstPicture));
  // The words after "--" are pictures too, whatever they look like.
  for (size_t i = options.firstPicture; i < words.size(); ++i) inputs.pictures.push_back(words[i]);
  if (!options.batch.listPath.empty() && !ReadList(options.batch, inputs.pictures, error)) return std::nullopt;
  if (inputs.pictures.empty()) {
    error = "--export-dir=" + options.batch.directory + ": no picture is named (paths, or --files-from=FILE)";
    return std::nullopt;
  }
  return inputs;
}

}  // namespace host
