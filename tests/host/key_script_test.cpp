/*
 * Checks the small language of key scripts: plain characters stand for themselves, names in braces
 * for special keys, and {now} marks the key after it. Most tests parse a text through Parsed and
 * compare the whole list of keys, so order and marks count as well as codes. Refused scripts are
 * parsed directly, because there the reason is what matters. The last test walks a script with
 * Next and Advance.
 */
#include <gtest/gtest.h>

#include "host/key_script.h"

namespace {

using host::KeyScript;
using host::ScriptKey;

ScriptKey Key(uint8_t ascii, uint8_t scan, bool now = false) { return {ScriptKey::Kind::key, {ascii, scan}, now}; }

// A text that does not parse is reported here with its reason and gives an empty list, so the
// calling test goes on without touching an empty optional.
std::vector<ScriptKey> Parsed(std::string_view text) {
  std::string error;
  std::optional<KeyScript> script = KeyScript::Parse(text, error);
  EXPECT_TRUE(script) << text << ": " << error;
  return script ? script->Keys() : std::vector<ScriptKey>{};
}

// Keys without a character have ASCII 0 and are told apart by scan code alone. The last two names
// show that case does not matter.
TEST(KeyScriptTest, EveryNamedKeyHasItsDosCodes) {
  struct Case {
    const char* name;
    uint8_t ascii, scan;
  };
  const std::vector<Case> cases{
      {"{Enter}", 13, 28}, {"{Esc}", 27, 1},   {"{Tab}", 9, 15},   {"{S-Tab}", 0, 15},  {"{Bksp}", 8, 14},
      {"{Del}", 0, 83},    {"{Ins}", 0, 82},   {"{Home}", 0, 71},  {"{End}", 0, 79},    {"{PgUp}", 0, 73},
      {"{PgDn}", 0, 81},   {"{Up}", 0, 72},    {"{Down}", 0, 80},  {"{Left}", 0, 75},   {"{Right}", 0, 77},
      {"{F1}", 0, 59},     {"{F2}", 0, 60},    {"{F3}", 0, 61},    {"{F4}", 0, 62},     {"{F5}", 0, 63},
      {"{F6}", 0, 64},     {"{F7}", 0, 65},    {"{F8}", 0, 66},    {"{F9}", 0, 67},     {"{F10}", 0, 68},
      {"{enter}", 13, 28}, {"{PGDN}", 0, 81},
  };
  for (const Case& c : cases) EXPECT_EQ(Parsed(c.name), std::vector<ScriptKey>{Key(c.ascii, c.scan)}) << c.name;
  const ScriptKey ctrlBreak{ScriptKey::Kind::ctrlBreak, {}, false};
  EXPECT_EQ(Parsed("{Break}"), std::vector<ScriptKey>{ctrlBreak});
}

// Seven characters give six keys: "{{" is one literal brace, while "}" stands for itself without
// doubling.
TEST(KeyScriptTest, PrintableCharactersStandForThemselvesWithTheirKeysScanCode) {
  auto keys = Parsed("a Z}-{{");
  ASSERT_EQ(keys.size(), 6u);
  const std::string expected = "a Z}-{";
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].key.ascii, expected[i]);
  EXPECT_EQ(keys[0].key.scan, 0x1E);  // the A key
  EXPECT_EQ(keys[1].key.scan, 0x39);  // the space bar
}

TEST(KeyScriptTest, NowMarksOnlyTheKeyAfterIt) {
  EXPECT_EQ(Parsed("x{now}{Esc}y{NOW}z"),
            (std::vector<ScriptKey>{Key('x', 0x2D), Key(27, 1, true), Key('y', 0x15), Key('z', 0x2C, true)}));
  auto broken = Parsed("{now}{Break}");
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_TRUE(broken[0].now);
  EXPECT_TRUE(Parsed("").empty());
}

// Positions count from 1, so the open brace at index 2 of "ab{Enter" is position 3. Characters are
// judged byte by byte: the last script is one letter in UTF-8, and its first byte, 0xC3 = 195, is
// the one reported.
TEST(KeyScriptTest, BadScriptsAreRefusedWithTheReason) {
  struct Case {
    const char* script;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"ab{Enter", "unterminated key name at position 3"},
      {"{Return}", "unknown key name {Return}"},
      {"{}", "unknown key name {}"},
      {"{F11}", "unknown key name {F11}"},
      {"a{now}", "{now} at the end names no key"},
      {"{now}{now}a", "{now} twice in a row"},
      {"a\tb", "character 9 at position 2 is not printable ASCII; write named keys in braces"},
      {"\xc3\xa9", "character 195 at position 1 is not printable ASCII; write named keys in braces"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(KeyScript::Parse(c.script, error)) << c.script;
    EXPECT_EQ(error, c.reason) << c.script;
  }
}

TEST(KeyScriptTest, KeysAreTakenInOrder) {
  std::string error;
  std::optional<KeyScript> script = KeyScript::Parse("ab", error);
  ASSERT_TRUE(script);
  // Next only looks at the key. The call after this one still gives 'a', and only Advance moves
  // on; past the last key Next gives null.
  ASSERT_NE(script->Next(), nullptr);
  EXPECT_EQ(script->Next()->key.ascii, 'a');
  script->Advance();
  EXPECT_EQ(script->Next()->key.ascii, 'b');
  script->Advance();
  EXPECT_EQ(script->Next(), nullptr);
}

}  // namespace
