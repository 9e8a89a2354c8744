/*
 * Builds the manifest as one string in memory, a header and then a tab-separated row for each
 * record, with the text columns passed through Field so that a tab or newline in a path cannot
 * split a row.
 */
#include "host/batch_manifest.h"

namespace host {
namespace {

// Indexed by the numeric value of BatchRecord::State, so the order must follow that enum.
constexpr const char* stateNames[] = {"not-started", "exported", "up-to-date", "failed", "interrupted"};

std::string Field(const std::string& text) {
  std::string field;
  for (char c : text) {
    if (c == '\t')
      field += "\\t";
    else if (c == '\n')
      field += "\\n";
    else if (c == '\\')
      field += "\\\\";
    else
      field += c;
  }
  return field;
}

}  // namespace

std::string ManifestText(const std::vector<BatchRecord>& records) {
  std::string text = "input\toutput\tstatus\tmessage\twidth\theight\tframes\tmilliseconds\n";
  for (const BatchRecord& record : records) {
    text += Field(record.input) + "\t" + Field(record.output) + "\t" + stateNames[static_cast<int>(record.state)] +
            "\t" + Field(record.message) + "\t" + std::to_string(record.picture.width) + "\t" +
            std::to_string(record.picture.height) + "\t" + std::to_string(record.picture.frames) + "\t" +
            std::to_string(record.milliseconds) + "\n";
  }
  return text;
}

}  // namespace host
