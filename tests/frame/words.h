// A command's word list as the shell builds it: the program name, the words, an end mark.
#pragma once

#include <sstream>
#include <string>
#include <vector>

class Words {
 public:
  explicit Words(const std::string& command) {
    std::istringstream stream(command);
    for (std::string word; stream >> word;) texts_.push_back(word);
    pointers_.push_back("velmo.exe");
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
  }
  int Count() const { return static_cast<int>(pointers_.size()) - 1; }
  const char* const* List() const { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};
