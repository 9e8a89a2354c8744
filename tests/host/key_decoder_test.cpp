#include "host/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

std::vector<KeyEvent> Decode(const std::string& bytes, const char* terminal = "xterm-256color") {
  KeyDecoder decoder(terminal);
  decoder.Push(bytes);
  std::vector<KeyEvent> events;
  KeyEvent event;
  while (true) {
    KeyDecoder::Status status = decoder.Next(event);
    if (status == KeyDecoder::Status::incomplete) status = decoder.Flush(event);
    if (status != KeyDecoder::Status::key) break;
    events.push_back(event);
  }
  return events;
}

KeyEvent Key(uint8_t ascii, uint8_t scanCode) { return KeyEvent{KeyEvent::Kind::key, DosKey{ascii, scanCode}}; }

struct Case {
  const char* name;
  std::string bytes;
  KeyEvent expected;
};

TEST(KeyDecoder, EachShellKeyGivesItsDosCode) {
  const Case cases[] = {
      {"letter", "a", Key('a', 0x1E)},
      {"capital", "Q", Key('Q', 0x10)},
      {"digit", "7", Key('7', 0x08)},
      {"minus", "-", Key('-', 0x0C)},
      {"backslash", "\\", Key('\\', 0x2B)},
      {"colon", ":", Key(':', 0x27)},
      {"space", " ", Key(' ', 0x39)},
      {"tilde", "~", Key('~', 0x29)},
      {"enter", "\r", Key(13, 0x1C)},
      {"escape", "\x1b", Key(27, 0x01)},
      {"backspace DEL", "\x7f", Key(8, 0x0E)},
      {"backspace BS", "\x08", Key(8, 0x0E)},
      {"tab", "\t", Key(9, 0x0F)},
      {"shift-tab", "\x1b[Z", Key(0, 15)},
      {"up", "\x1b[A", Key(0, 72)},
      {"down", "\x1b[B", Key(0, 80)},
      {"right", "\x1b[C", Key(0, 77)},
      {"left", "\x1b[D", Key(0, 75)},
      {"up application mode", "\x1bOA", Key(0, 72)},
      {"home", "\x1b[H", Key(0, 71)},
      {"home vt220", "\x1b[1~", Key(0, 71)},
      {"end", "\x1b[F", Key(0, 79)},
      {"end vt220", "\x1b[4~", Key(0, 79)},
      {"page up", "\x1b[5~", Key(0, 73)},
      {"page down", "\x1b[6~", Key(0, 81)},
      {"insert", "\x1b[2~", Key(0, 82)},
      {"delete", "\x1b[3~", Key(0, 83)},
      {"F1", "\x1bOP", Key(0, 59)},
      {"F4", "\x1bOS", Key(0, 62)},
      {"F5", "\x1b[15~", Key(0, 63)},
      {"F10", "\x1b[21~", Key(0, 68)},
      {"shift-F1 as modifier", "\x1b[1;2P", Key(0, 84)},
      {"shift-F1 as F13", "\x1b[25~", Key(0, 84)},
      {"keypad 7 in application mode", "\x1bOw", Key('7', 0x08)},
      {"keypad enter", "\x1bOM", Key(13, 0x1C)},
      {"ctrl-A", "\x01", Key(1, 0x1E)},
      {"e acute", "\xc3\xa9", Key(0x82, 0)},
      {"ctrl-C", "\x03", KeyEvent{KeyEvent::Kind::ctrlBreak, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<KeyEvent> events = Decode(c.bytes);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.expected);
  }
}

TEST(KeyDecoder, ASequenceOfKeysKeepsItsOrder) {
  const std::vector<KeyEvent> events = Decode("-m\x1b[DX\r");
  const std::vector<KeyEvent> expected = {Key('-', 0x0C), Key('m', 0x32), Key(0, 75), Key('X', 0x2D), Key(13, 0x1C)};
  EXPECT_EQ(events, expected);
}

TEST(KeyDecoder, LoneEscapeWaitsThenCountsAsEsc) {
  KeyDecoder decoder("xterm-256color");
  decoder.Push("\x1b");
  KeyEvent event;
  EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::incomplete);
  ASSERT_EQ(decoder.Flush(event), KeyDecoder::Status::key);
  EXPECT_EQ(event, Key(27, 0x01));
  EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::none);
}

TEST(KeyDecoder, SplitSequenceCompletesWhenTheRestArrives) {
  KeyDecoder decoder("xterm-256color");
  decoder.Push("\x1b[");
  KeyEvent event;
  EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::incomplete);
  decoder.Push("6~");
  ASSERT_EQ(decoder.Next(event), KeyDecoder::Status::key);
  EXPECT_EQ(event, Key(0, 81));
}

TEST(KeyDecoder, KeysWithoutDosCodeAreSkipped) {
  // Alt-x, a mouse-less CSI reply and a symbol outside the BIOS table are dropped.
  EXPECT_EQ(Decode("\x1bx\x1b[?62;c\xe2\x82\xac" "b"), (std::vector<KeyEvent>{Key('b', 0x30)}));
}

TEST(KeyDecoder, LateTerminalRepliesTypeNothing) {
  // Replies to the start-up query that come after it gave up waiting.
  EXPECT_EQ(Decode("a\x1b_Gi=31;OK\x1b\\\x1b[6;20;9t\x1b[?62;c\x1bP>|kitty(0.26.5)\x1b\\b"),
            (std::vector<KeyEvent>{Key('a', 0x1E), Key('b', 0x30)}));
  // A reply split over two reads.
  KeyDecoder decoder("xterm-256color");
  decoder.Push("\x1b_Gi=31;");
  decoder.Push("OK\x1b");
  decoder.Push("\\c");
  KeyEvent event;
  ASSERT_EQ(decoder.Next(event), KeyDecoder::Status::key);
  EXPECT_EQ(event, Key('c', 0x2E));
}

TEST(KeyDecoder, UnknownTerminalTypeStillDecodesXtermSequences) {
  EXPECT_EQ(Decode("\x1b[A", "no-such-terminal"), (std::vector<KeyEvent>{Key(0, 72)}));
}

}  // namespace
}  // namespace frontend
