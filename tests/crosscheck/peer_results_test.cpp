// Every port script in scripts/ runs on each board that a peer emulator (DOSBox 0.74, QEMU
// 7.2, Bochs 2.7) also has, and its record lines are compared with that peer's answers in
// results/<machine>/. The boards no emulator has are compared with the "documents" peer:
// sheets in results/documents-<board>/ written from the chips' documentation, each line
// citing its source. Only the differences listed in allowed_differences.h may remain, and
// every one listed must still occur.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "crosscheck/allowed_differences.h"
#include "host/portscript/port_script.h"
#include "host/portscript/port_script_run.h"
#include "pc/machine.h"

namespace {

namespace fs = std::filesystem;
using crosscheck::AllowedDifference;

struct Peer {
  const char* machine;  // the peer's machine type
  pc::AdapterKind adapter;
};
constexpr Peer peers[] = {
    {"ega", pc::AdapterKind::ega},
    {"vgaonly", pc::AdapterKind::vga},
    {"svga_et3000", pc::AdapterKind::tseng},
    {"svga_et4000", pc::AdapterKind::tseng4},
    {"svga_paradise", pc::AdapterKind::paradise},
    {"qemu-std", pc::AdapterKind::vga},
    {"bochs-vga", pc::AdapterKind::vga},
    // A CL-GD5446, another chip than the board's: only its answers to the Cirrus probe.
    {"qemu-cirrus", pc::AdapterKind::cirrus},
    {"bochs-cirrus", pc::AdapterKind::cirrus},
    {"documents-aheada", pc::AdapterKind::aheada},
    {"documents-aheadb", pc::AdapterKind::aheadb},
    {"documents-ativga", pc::AdapterKind::ativga},
    {"documents-chipstech", pc::AdapterKind::chipstech},
    {"documents-cirrus", pc::AdapterKind::cirrus},
    {"documents-everex", pc::AdapterKind::everex},
    {"documents-oaktech", pc::AdapterKind::oaktech},
    {"documents-trident", pc::AdapterKind::trident},
    {"documents-video7", pc::AdapterKind::video7},
};

bool IsDocuments(const Peer& peer) { return std::string_view(peer.machine).starts_with("documents-"); }

fs::path DataDirectory() { return fs::path(VELMO_SOURCE_DIR) / "tests" / "crosscheck"; }

// A file that cannot be opened gives an empty string and no error, so a missing answer sheet shows
// up in the caller as zero expected lines. Binary mode leaves line endings to Lines().
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // The carriage return goes first, so that a blank line of a CRLF file counts as empty and is
    // dropped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

struct Case {
  Peer peer;
  std::string script;  // file name without .probe
};
// GoogleTest finds this overload by argument-dependent lookup and prints it as the parameter in
// failure messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.peer.machine << " " << c.script; }

// One case per recorded answer sheet of a paired machine.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Peer& peer : peers) {
    const fs::path results = DataDirectory() / "results" / peer.machine;
    // This runs while the parameter list is being built, outside a test body, so a missing folder
    // is skipped here and reported by EveryPairedMachineHasAnswerSheetsWithTheirScripts.
    if (!fs::is_directory(results)) continue;
    std::vector<std::string> scripts;
    for (const auto& entry : fs::directory_iterator(results)) {
      if (entry.path().extension() == ".txt") scripts.push_back(entry.path().stem().string());
    }
    // Directory iteration has no specified order; sorting keeps the order of the tests the same on
    // every host.
    std::sort(scripts.begin(), scripts.end());
    for (const std::string& script : scripts) cases.push_back({peer, script});
  }
  return cases;
}

// "LINE TOKENS = VALUE" split at the " = ", and a documents sheet's "  # SOURCE" after it.
struct ResultLine {
  std::string operation, value, source;
  int line = 0;
};
ResultLine Split(const std::string& text) {
  const size_t equals = text.find(" = ");
  ResultLine result;
  result.operation = text.substr(0, equals);
  result.value = equals == std::string::npos ? "" : text.substr(equals + 3);
  if (const size_t hash = result.value.find(" #"); hash != std::string::npos) {
    result.source = result.value.substr(result.value.find_first_not_of("# ", hash));
    result.value.erase(result.value.find_last_not_of(' ', hash) + 1);
  }
  result.line = std::atoi(text.c_str());
  return result;
}

// A documents sheet says "undocumented" for a value the documents do not give, and "?" for
// a hex digit they leave open (a register of a BIOS record they do not describe); those are
// not compared. Every other value must be ours exactly.
constexpr std::string_view undocumented = "undocumented";
bool Matches(const std::string& ours, const std::string& sheet) {
  if (sheet == undocumented) return true;
  if (ours.size() != sheet.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (sheet[i] != ours[i] && sheet[i] != '?') return false;
  }
  return true;
}

// The machines field is a list separated by white space and is compared word by word, so an entry
// for "vga" would not apply to "vgaonly".
bool AppliesTo(const AllowedDifference& allowed, const Case& c) {
  if (allowed.script != c.script) return false;
  std::istringstream machines{std::string(allowed.machines)};
  for (std::string machine; machines >> machine;) {
    if (machine == c.peer.machine) return true;
  }
  return false;
}

class PeerResultsTest : public ::testing::TestWithParam<Case> {};

TEST_P(PeerResultsTest, AgreesWithThePeerExceptWhereTheHardwareDiffers) {
  const Case& c = GetParam();
  std::string error;
  const std::optional<host::PortScript> script =
      host::ParsePortScript(ReadFile(DataDirectory() / "scripts" / (c.script + ".probe")), error);
  ASSERT_TRUE(script.has_value()) << error;
  const std::vector<std::string> expected =
      Lines(ReadFile(DataDirectory() / "results" / c.peer.machine / (c.script + ".txt")));

  pc::MachineConfig config;
  config.adapter = c.peer.adapter;
  pc::Machine machine(config);
  pc::MakeCurrent(&machine);
  const std::vector<std::string> ours = host::RunPortScript(*script);
  pc::MakeCurrent(nullptr);

  ASSERT_EQ(ours.size(), expected.size()) << "the script records a different number of lines";
  std::vector<const AllowedDifference*> unused;
  for (std::span<const AllowedDifference> table : {std::span<const AllowedDifference>(crosscheck::allowedDifferences),
                                                   std::span<const AllowedDifference>(crosscheck::openModelFaults)}) {
    for (const AllowedDifference& allowed : table) {
      if (AppliesTo(allowed, c)) unused.push_back(&allowed);
    }
  }
  for (size_t i = 0; i < ours.size(); ++i) {
    const ResultLine mine = Split(ours[i]), theirs = Split(expected[i]);
    ASSERT_EQ(mine.operation, theirs.operation) << "the runner echoes the script differently";
    if (Matches(mine.value, theirs.value)) continue;
    const auto listed = std::find_if(unused.begin(), unused.end(), [&](const AllowedDifference* allowed) {
      return allowed->line == mine.line && allowed->ours == mine.value && allowed->peer == theirs.value;
    });
    if (listed != unused.end()) {
      unused.erase(listed);
      continue;
    }
    ADD_FAILURE() << c.script << " line " << mine.line << " (" << mine.operation << "): ours " << mine.value
                  << ", " << c.peer.machine << " " << theirs.value;
  }
  for (const AllowedDifference* allowed : unused) {
    ADD_FAILURE() << "listed difference no longer occurs: " << c.script << " line " << allowed->line << " ours "
                  << allowed->ours << ", " << c.peer.machine << " " << allowed->peer;
  }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "qemu-std"
// becomes "qemu_std". Names must also stay unique after the replacement.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.peer.machine) + "_" + info.param.script;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, PeerResultsTest, ::testing::ValuesIn(Cases()), CaseName);

// Guards the skip in Cases(): without this check a lost results folder would just mean fewer
// tests.
TEST(PeerResultsData, EveryPairedMachineHasAnswerSheetsWithTheirScripts) {
  for (const Peer& peer : peers) {
    const fs::path results = DataDirectory() / "results" / peer.machine;
    ASSERT_TRUE(fs::is_directory(results)) << results;
    for (const auto& entry : fs::directory_iterator(results)) {
      EXPECT_TRUE(fs::exists(DataDirectory() / "scripts" / (entry.path().stem().string() + ".probe")))
          << entry.path();
    }
  }
}

// A documents sheet is only as good as its sources: every line names the document (or, for an
// undocumented value, what the documents leave open), and a sheet checks at least one value.
TEST(PeerResultsData, EveryDocumentsLineCitesItsSource) {
  for (const Peer& peer : peers) {
    if (!IsDocuments(peer)) continue;
    for (const auto& entry : fs::directory_iterator(DataDirectory() / "results" / peer.machine)) {
      int checked = 0;
      for (const std::string& text : Lines(ReadFile(entry.path()))) {
        const ResultLine line = Split(text);
        EXPECT_FALSE(line.source.empty()) << entry.path() << ": " << text;
        if (line.value != undocumented) ++checked;
      }
      EXPECT_GT(checked, 0) << entry.path() << " checks nothing";
    }
  }
}

// A script meant for a paired machine (its "# machines:" line) has that machine's answers.
TEST(PeerResultsData, EveryScriptHasTheAnswersOfThePairedMachinesItNames) {
  for (const auto& entry : fs::directory_iterator(DataDirectory() / "scripts")) {
    std::string error;
    const std::optional<host::PortScript> script = host::ParsePortScript(ReadFile(entry.path()), error);
    ASSERT_TRUE(script.has_value()) << entry.path() << ": " << error;
    EXPECT_FALSE(script->machines.empty()) << entry.path();
    for (const Peer& peer : peers) {
      // A script may name machines that are not in peers; those are passed over and need no answer
      // sheet.
      if (std::find(script->machines.begin(), script->machines.end(), peer.machine) == script->machines.end()) continue;
      EXPECT_TRUE(fs::exists(DataDirectory() / "results" / peer.machine / (entry.path().stem().string() + ".txt")))
          << entry.path() << " on " << peer.machine;
    }
  }
}

}  // namespace
