/*
 * Turns the text of a port script into a list of checked steps, or into one message about the
 * first line that fails. ParsePortScript hands the text to a fresh Parser, which walks it line by
 * line; ParseLine cuts the comment, splits the words, finds the operation, takes off a trailing
 * "as NAME" and leaves the operands to ParseArguments. A step is appended once its line has
 * passed, so a $NAME can refer backwards and not forwards. Helpers report trouble by throwing
 * LineError without a position; Parse adds the line number and ParsePortScript turns the exception
 * into nullopt.
 */
#include "host/portscript/port_script.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace host {

namespace {

// Carries a message about the line being parsed up to ParsePortScript.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Names are lower case because the script's word goes through Lower before the search. The size is
// written out: one row too many fails to compile, one too few leaves an entry with an empty name.
constexpr std::array<std::pair<std::string_view, PortOperation>, 13> operationNames{{
    {"mode", PortOperation::mode}, {"int10", PortOperation::int10}, {"outb", PortOperation::outb},
    {"outw", PortOperation::outw}, {"inb", PortOperation::inb},     {"wrb", PortOperation::wrb},
    {"wrw", PortOperation::wrw},   {"rdb", PortOperation::rdb},     {"rdw", PortOperation::rdw},
    {"fill", PortOperation::fill}, {"sum", PortOperation::sum},     {"cli", PortOperation::cli},
    {"sti", PortOperation::sti},
}};
// The position is the index into PortStep::registers and the value of PortValue::recordRegister,
// so the order must stay AX, BX, CX, DX.
constexpr std::array<std::string_view, 4> registerNames{"ax", "bx", "cx", "dx"};
// Also the largest COUNT: a fill or sum may cover a whole segment from offset 0.
constexpr uint32_t segmentBytes = 0x10000;

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: std::tolower is undefined for a negative char, which a byte from 0x80 up can
  // be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Digits are put in front from the low end: 1Ah gives "A", then "1A". The do loop makes zero print
// as "0" and not as an empty string.
std::string Hex(uint32_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), digits[value & 0xFu]);
    value >>= 4;
  } while (value != 0);
  return text;
}

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Expects a character that passed IsHexDigit; others give meaningless numbers. 'C' becomes 'c' -
// 'a' + 10 = 12.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// A hex number no greater than limit; what names the operand in the message.
uint32_t ParseHex(std::string_view token, uint32_t limit, std::string_view what) {
  if (token.empty() || !std::all_of(token.begin(), token.end(), IsHexDigit)) {
    throw LineError(std::string(what) + " '" + std::string(token) + "' is not a hex number");
  }
  // The limit is tested after each digit, so value stays within 32 bits before the next
  // multiplication and a token of any length cannot overflow. With limit FF, "1A5" goes 1, 1A, 1A5
  // and throws at the last digit; leading zeros are harmless.
  uint64_t value = 0;
  for (char c : token) {
    value = value * 16 + static_cast<uint64_t>(HexDigit(c));
    if (value > limit) throw LineError(std::string(what) + " " + std::string(token) + " exceeds " + Hex(limit));
  }
  return static_cast<uint32_t>(value);
}

struct Address {
  uint16_t segment = 0, offset = 0;
};

// SEG:OFF with one to four hex digits on each side.
Address ParseAddress(std::string_view token) {
  const size_t colon = token.find(':');
  const auto fourDigits = [](std::string_view part) {
    return !part.empty() && part.size() <= 4 && std::all_of(part.begin(), part.end(), IsHexDigit);
  };
  // The colon test comes first because the substr calls rely on a real position. A second colon
  // lands in the offset part and fails there as a non-digit.
  if (colon == std::string_view::npos || !fourDigits(token.substr(0, colon)) || !fourDigits(token.substr(colon + 1))) {
    throw LineError("address '" + std::string(token) + "' is not SEG:OFF in hex");
  }
  return {static_cast<uint16_t>(ParseHex(token.substr(0, colon), 0xFFFF, "segment")),
          static_cast<uint16_t>(ParseHex(token.substr(colon + 1), 0xFFFF, "offset"))};
}

// Keeps an access from wrapping round to offset 0. A word at FFFE ends exactly at 10000 and
// passes; at FFFF the sum is 10001 and throws. The sum is formed in 32 bits, so it cannot wrap
// itself.
void CheckSpan(uint16_t offset, uint32_t count) {
  if (offset + count > segmentBytes) {
    throw LineError(Hex(offset) + " + " + Hex(count) + " runs past the end of the segment");
  }
}

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Good for one script: Parse moves the result out, and names_ holds indices into script_.steps, so
// steps must not be removed or reordered while parsing.
class Parser {
 public:
  PortScript Parse(std::string_view text) {
    int line = 0;
    size_t start = 0;
    // The test is <= so that empty text, or the empty piece after a final newline, still passes
    // through as a blank line; the break below ends the loop there.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++line;
      std::string_view raw = text.substr(start, end - start);
      // Drops the carriage return of a CRLF line end.
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
      try {
        ParseLine(line, raw);
      } catch (const LineError& error) {
        throw LineError("line " + std::to_string(line) + ": " + error.what());
      }
      if (end == text.size()) break;
      start = end + 1;
    }
    return std::move(script_);
  }

 private:
  void ParseLine(int line, std::string_view raw) {
    // The comment goes before the words are split, so a '#' ends the line even in the middle of a
    // word. A machines comment may therefore also follow an operation.
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) {
      ReadMachines(raw.substr(hash + 1));
      raw = raw.substr(0, hash);
    }
    std::vector<std::string_view> tokens = Split(raw);
    if (tokens.empty()) return;

    PortStep step;
    step.line = line;
    // The words keep their spelling here, since this text is what the result line shows; lower
    // case is used just for matching.
    for (size_t i = 0; i < tokens.size(); ++i) step.text.append(i ? " " : "").append(tokens[i]);
    const std::string operation = Lower(tokens[0]);
    const auto known = std::find_if(operationNames.begin(), operationNames.end(),
                                    [&](const auto& entry) { return entry.first == operation; });
    if (known == operationNames.end()) throw LineError("unknown operation '" + std::string(tokens[0]) + "'");
    step.operation = known->second;

    std::vector<std::string_view> body(tokens.begin() + 1, tokens.end());
    // Three words are the least that can hold an operation, "as" and a name. In "sum a000:0 10 as
    // s" body starts with four words, and the resize below leaves the address and the count for
    // ParseArguments.
    if (tokens.size() >= 3 && Lower(tokens[tokens.size() - 2]) == "as") {
      if (!Records(step.operation)) throw LineError("only recording operations take 'as NAME'");
      step.name = std::string(tokens.back());
      if (!IsNameStart(step.name[0]) || !std::all_of(step.name.begin(), step.name.end(), IsNameChar)) {
        throw LineError("bad name '" + step.name + "' (lower case letters, digits, _)");
      }
      // Names cannot be reused, so a $NAME has a single meaning wherever it stands.
      if (const auto earlier = names_.find(step.name); earlier != names_.end()) {
        throw LineError("name '" + step.name + "' already used on line " +
                        std::to_string(script_.steps[static_cast<size_t>(earlier->second)].line));
      }
      body.resize(body.size() - 2);
    }
    ParseArguments(step, body);
    // The size before push_back is the index this step is about to get, so the two lines must stay
    // in this order.
    if (!step.name.empty()) names_[step.name] = static_cast<int>(script_.steps.size());
    script_.steps.push_back(std::move(step));
  }

  // "# machines: a b c" names the peer's machine types the script is meant for.
  void ReadMachines(std::string_view comment) {
    const std::vector<std::string_view> words = Split(comment);
    if (words.empty() || words[0].substr(0, 9) != "machines:") return;
    // A later machines comment replaces the list of an earlier one.
    script_.machines.clear();
    // The first name may touch the colon: "machines:a b" gives a and b.
    if (words[0].size() > 9) script_.machines.emplace_back(words[0].substr(9));
    for (size_t i = 1; i < words.size(); ++i) script_.machines.emplace_back(words[i]);
  }

  // The words are views into text, so they last no longer than the script's buffer; what a step
  // keeps is copied. No word is empty, which lets callers read a first character unchecked.
  static std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      const size_t first = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      if (i > first) words.push_back(text.substr(first, i - first));
    }
    return words;
  }

  static void Need(const std::vector<std::string_view>& body, size_t count, std::string_view usage) {
    if (body.size() != count) throw LineError(std::string(usage));
  }

  // Sets the fields its operation uses and leaves the others at their defaults, such as mask FF
  // for an inb without MASK.
  void ParseArguments(PortStep& step, const std::vector<std::string_view>& body) {
    switch (step.operation) {
      case PortOperation::mode:
        Need(body, 1, "mode takes one hex mode number");
        // NN up to FF leaves the high byte of AX zero; BX, CX and DX keep their initial zeros.
        step.registers[0] = static_cast<uint16_t>(ParseHex(body[0], 0xFF, "mode"));
        return;
      case PortOperation::int10:
        ParseRegisters(step, body);
        return;
      case PortOperation::outb:
      case PortOperation::outw:
        Need(body, 2, "out takes PORT VAL");
        step.port = static_cast<uint16_t>(ParseHex(body[0], 0xFFFF, "port"));
        // The limit binds a literal. A $ expression has no value until the script runs and is not
        // held to it here.
        step.value = ParseValue(body[1], step.operation == PortOperation::outb ? 0xFF : 0xFFFF);
        return;
      case PortOperation::inb:
        if (body.size() != 1 && body.size() != 2) throw LineError("inb takes PORT [MASK]");
        step.port = static_cast<uint16_t>(ParseHex(body[0], 0xFFFF, "port"));
        if (body.size() == 2) step.mask = static_cast<uint8_t>(ParseHex(body[1], 0xFF, "mask"));
        return;
      case PortOperation::wrb:
      case PortOperation::wrw:
        Need(body, 2, "a store takes SEG:OFF VAL");
        SetAddress(step, body[0]);
        if (step.operation == PortOperation::wrw) CheckSpan(step.offset, 2);
        step.value = ParseValue(body[1], step.operation == PortOperation::wrb ? 0xFF : 0xFFFF);
        return;
      case PortOperation::rdb:
      case PortOperation::rdw:
        Need(body, 1, "a load takes SEG:OFF");
        SetAddress(step, body[0]);
        if (step.operation == PortOperation::rdw) CheckSpan(step.offset, 2);
        return;
      case PortOperation::fill:
      case PortOperation::sum:
        if (step.operation == PortOperation::fill) {
          Need(body, 3, "fill takes SEG:OFF COUNT VAL");
        } else {
          Need(body, 2, "sum takes SEG:OFF COUNT");
        }
        SetAddress(step, body[0]);
        step.count = ParseHex(body[1], segmentBytes, "count");
        // Zero is refused before CheckSpan, which would let it through.
        if (step.count == 0) throw LineError("count must be at least 1");
        CheckSpan(step.offset, step.count);
        if (step.operation == PortOperation::fill) step.value = ParseValue(body[2], 0xFF);
        return;
      case PortOperation::cli:
      case PortOperation::sti:
        Need(body, 0, "cli and sti take no arguments");
        return;
    }
  }

  static void SetAddress(PortStep& step, std::string_view token) {
    const Address address = ParseAddress(token);
    step.segment = address.segment;
    step.offset = address.offset;
  }

  static void ParseRegisters(PortStep& step, const std::vector<std::string_view>& body) {
    // Tells a register that was left out from one given as 0, for the duplicate test and the
    // demand for ax.
    std::array<bool, 4> given{};
    for (std::string_view token : body) {
      const size_t equals = token.find('=');
      const std::string key = Lower(token.substr(0, equals));
      const auto named = std::find(registerNames.begin(), registerNames.end(), key);
      // A bare "ax" without '=' would still match a register name, as substr up to npos is the
      // whole token, so the missing '=' is tested by itself.
      if (equals == std::string_view::npos || named == registerNames.end()) {
        throw LineError("int10 takes ax=HHHH [bx=HHHH] [cx=HHHH] [dx=HHHH], got '" + std::string(token) + "'");
      }
      const size_t index = static_cast<size_t>(named - registerNames.begin());
      if (given[index]) throw LineError(key + " given twice");
      given[index] = true;
      step.registers[index] = static_cast<uint16_t>(ParseHex(token.substr(equals + 1), 0xFFFF, key));
    }
    if (!given[0]) throw LineError("int10 needs ax=");
    // No table can be passed: the script has no memory of its own for ES:DX to point at.
    const uint16_t ax = step.registers[0];
    if (ax == 0x1002 || ax == 0x1009 || ax == 0x1012 || ax == 0x1017) {
      throw LineError("int10 ax=" + Hex(ax) + " takes a table at ES:DX, which a port script cannot pass");
    }
  }

  // A literal no greater than limit, or $NAME[.reg] followed by operators.
  PortValue ParseValue(std::string_view token, uint32_t limit) const {
    PortValue value;
    if (token.empty() || token[0] != '$') {
      value.literal = static_cast<uint16_t>(ParseHex(token, limit, "value"));
      return value;
    }
    const auto bad = [&] { return LineError("bad expression '" + std::string(token) + "'"); };
    // Skips the '$'. Names take no capitals, so "$Foo" stops at once with an empty name and is
    // rejected.
    size_t i = 1;
    while (i < token.size() && IsNameChar(token[i])) ++i;
    const std::string name(token.substr(1, i - 1));
    if (name.empty() || !IsNameStart(name[0])) throw bad();
    bool registerGiven = false;
    if (i < token.size() && token[i] == '.') {
      // Compared without Lower, so ".AX" is not accepted, unlike the keys of an int10 line.
      const std::string_view reg = token.substr(i + 1, 2);
      const auto named = std::find(registerNames.begin(), registerNames.end(), reg);
      if (named == registerNames.end()) throw bad();
      value.recordRegister = static_cast<int>(named - registerNames.begin());
      registerGiven = true;
      i += 3;
    }
    // Each turn reads one operator and its digits. "$a&F0>4" gives & with F0, since '>' is no hex
    // digit, then > with 4.
    while (i < token.size()) {
      PortValue::Step step{token[i], 0};
      const bool shift = step.op == '<' || step.op == '>' || step.op == '%';
      if (!shift && step.op != '&' && step.op != '|' && step.op != '^') throw bad();
      const size_t first = ++i;
      // Shift counts have one digit, masks up to four. A digit beyond that is taken as the next
      // operator and fails, so "$a<10" is a bad expression.
      const size_t most = shift ? 1 : 4;
      while (i < token.size() && i - first < most && IsHexDigit(token[i])) ++i;
      if (i == first) throw bad();
      step.operand = static_cast<uint16_t>(ParseHex(token.substr(first, i - first), 0xFFFF, "operand"));
      if (shift && step.operand > (step.op == '%' ? 7 : 15)) {
        throw LineError("shift/rotate count " + Hex(step.operand) + " too large");
      }
      value.steps.push_back(step);
    }
    // Looked up after the syntax is known to be good. The map holds recordings from earlier lines,
    // so a forward reference ends here.
    const auto earlier = names_.find(name);
    if (earlier == names_.end()) throw LineError("'$" + name + "' names no earlier recording");
    value.record = earlier->second;
    // An int10 record holds four registers and needs one picked; the other records are a single
    // value and must not have one.
    const bool int10 = script_.steps[static_cast<size_t>(value.record)].operation == PortOperation::int10;
    if (int10 && !registerGiven) {
      throw LineError("'$" + name + "' is an int10 record; say which register (.ax .bx .cx .dx)");
    }
    if (!int10 && registerGiven) throw LineError("'$" + name + "' is not an int10 record");
    return value;
  }

  PortScript script_;
  std::map<std::string, int> names_;  // name -> index of the recording step
};

}  // namespace

// Decides which operations may carry "as NAME", and so which steps a $NAME can refer to.
bool Records(PortOperation operation) {
  switch (operation) {
    case PortOperation::int10:
    case PortOperation::inb:
    case PortOperation::rdb:
    case PortOperation::rdw:
    case PortOperation::sum:
      return true;
    default:
      return false;
  }
}

// Leaves error untouched on success. Exceptions other than LineError, such as running out of
// memory, pass through to the caller.
std::optional<PortScript> ParsePortScript(std::string_view text, std::string& error) {
  try {
    return Parser().Parse(text);
  } catch (const LineError& failure) {
    error = failure.what();
    return std::nullopt;
  }
}

}  // namespace host
