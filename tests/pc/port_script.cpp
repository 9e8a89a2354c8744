/*
 * Interprets a register-level script against the current machine. Each line loses its comment, is
 * split into words and becomes port, memory or BIOS calls; operations that yield a value append a
 * result line and may store that value under a name, which expressions on later lines read back.
 * Lines run as they are read, so when a malformed one throws, the lines before it have already
 * changed the machine. Captures and results belong to a single run, while the machine's state
 * carries over to the next script.
 */
#include "port_script.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "pc/pc.h"

namespace pc::test {
namespace {

// What a capture stores. An int10 capture fills the registers and leaves value at 0, so its
// results are reached as $NAME.ax to $NAME.dx, while other captures are read as plain $NAME.
struct Value {
  uint16_t value = 0;
  bool isInt10 = false;
  Registers registers;
};

// Takes the whole text or nothing: 3C4 gives 3C4h, but 3C4h with its suffix throws because one
// character is left over. Text without any digits makes std::stoul throw by itself.
uint32_t Hex(const std::string& text) {
  std::size_t used = 0;
  const unsigned long value = std::stoul(text, &used, 16);
  if (used != text.size()) throw std::invalid_argument("not a hex number: " + text);
  return static_cast<uint32_t>(value);
}

class Runner {
 public:
  std::vector<std::string> Run(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    // The number counts blank and comment lines too, so a result line names the line of the script
    // it came from.
    for (int number = 1; std::getline(lines, line); ++number) {
      if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
      std::istringstream words(line);
      std::vector<std::string> tokens;
      for (std::string word; words >> word;) tokens.push_back(word);
      if (!tokens.empty()) Execute(number, tokens);
    }
    return output_;
  }

 private:
  // Without a leading $ the text is a hex number cut to 16 bits. Otherwise it is a captured name,
  // an optional register field and a chain of operators; the name must have been captured on an
  // earlier line.
  uint16_t Evaluate(const std::string& text) {
    if (text.empty() || text[0] != '$') return static_cast<uint16_t>(Hex(text));
    std::size_t end = 1;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.')) ++end;
    std::string name = text.substr(1, end - 1), field;
    if (const auto dot = name.find('.'); dot != std::string::npos) {
      field = name.substr(dot + 1);
      name.erase(dot);
    }
    const auto found = values_.find(name);
    if (found == values_.end()) throw std::invalid_argument("unknown name: " + name);
    uint32_t value = found->second.value;
    if (!field.empty()) {
      const Registers& r = found->second.registers;
      value = field == "ax" ? r.ax : field == "bx" ? r.bx : field == "cx" ? r.cx : field == "dx" ? r.dx
                                                                                                  : throw std::invalid_argument(field);
    }
    // Operators apply strictly from left to right with no precedence, and operands are hex
    // constants. With v = A5h, $v&F0>4 gives A0h and then 0Ah. A missing operand reaches Hex as
    // empty text and throws.
    for (std::size_t at = end; at < text.size();) {
      const char op = text[at++];
      std::size_t next = at;
      while (next < text.size() && std::isxdigit(static_cast<unsigned char>(text[next]))) ++next;
      const uint32_t operand = Hex(text.substr(at, next - at));
      at = next;
      switch (op) {
        case '&': value &= operand; break;
        case '|': value |= operand; break;
        case '^': value ^= operand; break;
        case '<': value <<= operand; break;
        case '>': value >>= operand; break;
        case '%': {
          // Rotates the low byte left and drops the high byte: 81h by 1 gives (102h | 01h) & FFh =
          // 03h. The & 7 on the right shift makes a count of 0 return the byte unchanged.
          const uint32_t low = value & 0xFF, count = operand & 7;
          value = ((low << count) | (low >> ((8 - count) & 7))) & 0xFF;
          break;
        }
        default: throw std::invalid_argument("bad operator in " + text);
      }
      // Cut to 16 bits after each step, so a bit shifted out is gone for the next operator:
      // 8000h<1>1 gives 0.
      value &= 0xFFFF;
    }
    return static_cast<uint16_t>(value);
  }

  static void Address(const std::string& text, uint16_t& segment, uint16_t& offset) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("not an address: " + text);
    segment = static_cast<uint16_t>(Hex(text.substr(0, colon)));
    offset = static_cast<uint16_t>(Hex(text.substr(colon + 1)));
  }

  // Takes the tokens by value because the capture suffix is cut off before the arguments are
  // counted.
  void Execute(int number, std::vector<std::string> tokens) {
    std::string capture;
    // Removing "as NAME" first keeps it from being taken for an optional argument, such as the
    // mask of inb.
    if (tokens.size() >= 3 && tokens[tokens.size() - 2] == "as") {
      capture = tokens.back();
      tokens.resize(tokens.size() - 2);
    }
    std::string op = tokens[0];
    for (char& c : op) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto argument = [&](std::size_t i) -> const std::string& {
      if (i >= tokens.size()) throw std::invalid_argument("line " + std::to_string(number) + ": missing argument");
      return tokens[i];
    };
    Value result;
    bool records = false;
    char text[64];
    if (op == "mode") {
      Registers r;
      r.ax = static_cast<uint16_t>(Hex(argument(1)) & 0xFF);
      Int10(r);
    } else if (op == "int10") {
      Registers r;
      for (std::size_t i = 1; i < tokens.size(); ++i) {
        const auto equals = tokens[i].find('=');
        const std::string name = tokens[i].substr(0, equals);
        const uint16_t value = Evaluate(tokens[i].substr(equals + 1));
        (name == "ax" ? r.ax : name == "bx" ? r.bx : name == "cx" ? r.cx : r.dx) = value;
      }
      Int10(r);
      result.isInt10 = true;
      result.registers = r;
      records = true;
      std::snprintf(text, sizeof text, "ax=%04X bx=%04X cx=%04X dx=%04X", r.ax, r.bx, r.cx, r.dx);
    } else if (op == "outb") {
      Outportb(static_cast<uint16_t>(Hex(argument(1))), static_cast<uint8_t>(Evaluate(argument(2))));
    } else if (op == "outw") {
      Outport(static_cast<uint16_t>(Hex(argument(1))), Evaluate(argument(2)));
    } else if (op == "inb") {
      uint8_t value = Inportb(static_cast<uint16_t>(Hex(argument(1))));
      // The mask applies before the value is printed and captured, so bits that vary between reads
      // can be left out: a mask of 8 keeps bit 3 alone.
      if (tokens.size() > 2) value = static_cast<uint8_t>(value & Hex(tokens[2]));
      result.value = value;
      records = true;
      std::snprintf(text, sizeof text, "%02X", value);
    } else if (op == "wrb" || op == "wrw" || op == "rdb" || op == "rdw" || op == "fill" || op == "sum") {
      uint16_t segment, offset;
      Address(argument(1), segment, offset);
      if (op == "wrb") Pokeb(segment, offset, static_cast<uint8_t>(Evaluate(argument(2))));
      if (op == "wrw") Poke(segment, offset, Evaluate(argument(2)));
      if (op == "fill") {
        const uint32_t count = Hex(argument(2));
        const auto value = static_cast<uint8_t>(Evaluate(argument(3)));
        // The count is hex, so 10 fills 16 bytes, and the cast makes the offset wrap inside the
        // segment instead of running into the next one.
        for (uint32_t i = 0; i < count; ++i) Pokeb(segment, static_cast<uint16_t>(offset + i), value);
      }
      if (op == "rdb") {
        result.value = Peekb(segment, offset);
        records = true;
        std::snprintf(text, sizeof text, "%02X", result.value);
      }
      if (op == "rdw") {
        result.value = Peek(segment, offset);
        records = true;
        std::snprintf(text, sizeof text, "%04X", result.value);
      }
      if (op == "sum") {
        const uint32_t count = Hex(argument(2));
        uint32_t sum = 0;
        for (uint32_t i = 0; i < count; ++i) sum += Peekb(segment, static_cast<uint16_t>(offset + i));
        // The low 16 bits of the total are kept: 200h bytes of FFh add up to 1FE00h and are
        // reported as FE00.
        result.value = static_cast<uint16_t>(sum);
        records = true;
        std::snprintf(text, sizeof text, "%04X", result.value);
      }
    } else if (op == "cli") {
      Disable();
    } else if (op == "sti") {
      Enable();
    } else {
      throw std::invalid_argument("line " + std::to_string(number) + ": unknown operation " + tokens[0]);
    }
    // Operations that yield no value leave neither a result line nor a capture.
    if (!records) return;
    std::string line = std::to_string(number);
    // The words are printed as written but with single spaces, since the lower-case copy in op
    // serves the comparisons alone.
    for (const std::string& token : tokens) line += " " + token;
    if (!capture.empty()) line += " as " + capture;
    output_.push_back(line + " = " + text);
    // A name captured again replaces its earlier value for the lines that follow.
    if (!capture.empty()) values_[capture] = result;
  }

  std::map<std::string, Value> values_;
  std::vector<std::string> output_;
};

}  // namespace

std::vector<std::string> RunPortScript(const std::string& script) { return Runner().Run(script); }

}  // namespace pc::test
