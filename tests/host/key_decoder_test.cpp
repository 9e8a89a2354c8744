/*
 * Feeds KeyDecoder the bytes a terminal sends and checks the DOS keys, breaks and suspends that
 * come out. Push adds bytes, Next takes one event or reports that there is none or that a sequence
 * is incomplete, and Flush settles an incomplete one as if nothing more were coming. Decode runs
 * that cycle over a whole string; Drain never flushes, so bytes still undecided stay in the
 * decoder for the next Push. ExpectReply tells the decoder that terminal answers are due, which
 * changes how the same bytes are read.
 */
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
    // The string is all there is, so an incomplete end is settled at once. This is how a single
    // "\x1b" comes out as the Esc key.
    if (status == KeyDecoder::Status::incomplete) status = decoder.Flush(event);
    if (status != KeyDecoder::Status::key) break;
    events.push_back(event);
  }
  return events;
}

// The scan code is the key's place on a US keyboard, so '7' and '&' share 0x08. Keys without a
// character have ascii 0 and are told apart by the scan code alone.
KeyEvent Key(uint8_t ascii, uint8_t scanCode) { return KeyEvent{KeyEvent::Kind::key, DosKey{ascii, scanCode}}; }

struct Case {
  const char* name;
  std::string bytes;
  KeyEvent expected;
};

TEST(KeyDecoder, EachShellKeyGivesItsDosCode) {
  // The number after the semicolon is 1 plus 1 for shift, 2 for alt and 4 for ctrl. So 6 is ctrl
  // with shift and is expected as ctrl-F1 (0x5E), and 4 is alt with shift and is expected as
  // alt-F12 (0x8C). Characters beyond ASCII arrive as UTF-8 and leave in code page 437: C3 A9
  // becomes 0x82, with scan code 0.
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
      {"F11", "\x1b[23~", Key(0, 0x85)},
      {"F12", "\x1b[24~", Key(0, 0x86)},
      {"shift-F11", "\x1b[23;2~", Key(0, 0x87)},
      {"shift-F12", "\x1b[24;2~", Key(0, 0x88)},
      {"ctrl-F11", "\x1b[23;5~", Key(0, 0x89)},
      {"ctrl-F12", "\x1b[24;5~", Key(0, 0x8A)},
      {"alt-F11", "\x1b[23;3~", Key(0, 0x8B)},
      {"alt-F12", "\x1b[24;3~", Key(0, 0x8C)},
      {"ctrl-F5", "\x1b[15;5~", Key(0, 0x62)},
      {"alt-F10", "\x1b[21;3~", Key(0, 0x71)},
      {"ctrl-shift-F1 counts as ctrl", "\x1b[1;6P", Key(0, 0x5E)},
      {"alt-shift-F12 counts as alt", "\x1b[24;4~", Key(0, 0x8C)},
      {"keypad 7 in application mode", "\x1bOw", Key('7', 0x08)},
      {"keypad enter", "\x1bOM", Key(13, 0x1C)},
      {"ctrl-A", "\x01", Key(1, 0x1E)},
      {"e acute", "\xc3\xa9", Key(0x82, 0)},
      {"ctrl-C", "\x03", KeyEvent{KeyEvent::Kind::ctrlBreak, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<KeyEvent> events = Decode(c.bytes);
    // Exactly one event: a sequence only partly recognised would let its remaining bytes through
    // as typed keys.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.expected);
  }
}

TEST(KeyDecoder, ASequenceOfKeysKeepsItsOrder) {
  // The D ends the cursor sequence, so the X right behind it is a key of its own.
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
  // Flush has used up the Esc, so it is not reported a second time.
  EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::none);
}

TEST(KeyDecoder, SplitSequenceCompletesWhenTheRestArrives) {
  KeyDecoder decoder("xterm-256color");
  decoder.Push("\x1b[");
  KeyEvent event;
  // The two bytes must stay in the decoder after this answer, or the "6~" below would be read as
  // typed characters.
  EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::incomplete);
  decoder.Push("6~");
  ASSERT_EQ(decoder.Next(event), KeyDecoder::Status::key);
  EXPECT_EQ(event, Key(0, 81));
}

// The b at the end shows that skipping takes nothing of what follows. Its literal stands apart
// because "\xacb" would be read as one hex escape.
TEST(KeyDecoder, KeysWithoutDosCodeAreSkipped) {
  // Alt-x, a mouse-less CSI reply and a symbol outside the BIOS table are dropped.
  EXPECT_EQ(Decode("\x1bx\x1b[?62;c\xe2\x82\xac" "b"), (std::vector<KeyEvent>{Key('b', 0x30)}));
}

const KeyEvent ctrlBreak{KeyEvent::Kind::ctrlBreak, {}};

// Works on the caller's decoder, so a test can push more bytes afterwards and see what state the
// earlier ones left.
std::vector<KeyEvent> Drain(KeyDecoder& decoder) {
  std::vector<KeyEvent> events;
  KeyEvent event;
  while (decoder.Next(event) == KeyDecoder::Status::key) events.push_back(event);
  return events;
}

TEST(KeyDecoder, SequencesTheKeyLibraryMisreadsAreDropped) {
  // Each of these made the key library read out of bounds (most end in a crash): an
  // intermediate byte or a private marker before a final of its cursor-key table, also in
  // the 8-bit form and behind a second Esc; a mouse report or a control string that
  // swallows the bytes after it, so that a CSI starts where the text seemed to go on.
  const KeyEvent b = Key('b', 0x30), amp = Key('&', 0x08), z = Key('Z', 0x2C);
  // In "\x1b[&Zb" the & is an intermediate byte and Z the final one, so all of it up to Z is
  // dropped and only b is typed. In the mouse row, C4 9B is one UTF-8 character without a place in
  // code page 437: it is dropped whole, its 9B does not start a CSI, and so & Z b are typed.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<KeyEvent> expected;
  } cases[] = {
      {"intermediate", "\x1b[&Zb", {b}},
      {"8-bit", "\x9b&Zb", {b}},
      {"space before A", "\x1b[ Ab", {b}},
      {"parameter and intermediate", "\x1b[1$Ab", {b}},
      {"private marker", "\x1b[?1Ab", {b}},
      {"greater-than marker", "\x1b[>1Zb", {b}},
      {"behind Esc", "\x1b\x1b[&Zb", {b}},
      {"8-bit behind Esc", "\x1b\x9b&Zb", {b}},
      // An Esc before a sequence that is dropped must not join the bytes after it.
      {"Esc, dropped CSI, then [?Q", "\x1b\x9b\x9b][?Q", {Key('[', 0x1A), Key('?', 0x35), Key('Q', 0x10)}},
      {"Esc Esc, dropped CSI, then [?Q", "\x1b\x1b[&Z[?Q", {Key('[', 0x1A), Key('?', 0x35), Key('Q', 0x10)}},
      {"Esc, dropped 8-bit string start, then [", "\x1b\x1b\x90[\n&Z", {Key('[', 0x1A), Key(10, 0x24), amp, z}},
      {"after a mouse report", "\x1b[M\x01\x02\xc4\x9b&Zb", {Key(1, 0x1E), Key(2, 0x30), amp, z, b}},
      {"after an 8-bit string", "\x9d\xe2\x9c\x9b&Zb", {amp, z, b}},
      {"empty parameters", "\x1b[~\x1b[u\x1b[27;5;~b", {b}},
      // The last byte of a character is no CSI: box drawing U+255B, code page 437 0xBE.
      {"continuation byte 9B", "\xe2\x95\x9b&Zb", {Key(0xBE, 0), amp, z, b}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.bytes), c.expected);
  }
}

TEST(KeyDecoder, CtrlCGetsThroughWhateverCameBefore) {
  // Except for the empty one, each prefix stops in the middle of something: an escape sequence, a
  // control string, a mouse report or a UTF-8 character that lacks its third byte.
  const char* prefixes[] = {"",        "\x1b",       "\x1b[1;", "\x1b]2;title", "\x1bP", "\xe2\x95",
                            "\x1b_Gi", "\x1b[M\x01", "\x9b",    "\x1bO"};
  for (const char* prefix : prefixes) {
    SCOPED_TRACE(prefix);
    // Run both ways because an awaited reply is skipped and not typed, and Ctrl-C must not be
    // skipped along with it.
    for (bool replyExpected : {false, true}) {
      KeyDecoder decoder("xterm-256color");
      decoder.ExpectReply(replyExpected);
      decoder.Push(std::string(prefix) + "\x03");
      const std::vector<KeyEvent> events = Drain(decoder);
      // back() on an empty vector is undefined, so this has to stop the test.
      ASSERT_FALSE(events.empty());
      // Some prefixes may give keys of their own first, so only the last event is fixed.
      EXPECT_EQ(events.back(), ctrlBreak);
      // If anything of the prefix were still pending, it could swallow or change this x.
      decoder.Push("x");
      EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{Key('x', 0x2D)}));
    }
  }
}

TEST(KeyDecoder, GraphicsReplyIsSkippedOnlyWhileOneIsExpected) {
  const std::string reply = "\x1b_Gi=31;OK\x1b\\";
  {
    // Unasked for, it is typing: the keyboard stays alive.
    KeyDecoder decoder("xterm-256color");
    // Esc with _ gives no key, like Alt-x above, so G is the first one expected.
    decoder.Push("\x1b_G");
    decoder.Push("x");
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{Key('G', 0x22), Key('x', 0x2D)}));
  }
  {
    // Awaited, it is skipped with the other late answers, split over reads or not; the
    // next one is typing again.
    KeyDecoder decoder("xterm-256color");
    decoder.ExpectReply(true);
    decoder.Push("a\x1b_Gi=31;");
    // The read ends between the Esc and the backslash that together close the reply, so the Esc
    // must not be taken for the key.
    decoder.Push("OK\x1b");
    decoder.Push("\\\x1b[6;20;9t\x1b[?62;c\x1bP>|kitty(0.26.5)\x1b\\b");
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{Key('a', 0x1E), Key('b', 0x30)}));
    EXPECT_FALSE(decoder.ReplyExpected());
    decoder.Push(reply);
    // Only that something comes out is checked, not which keys the reply's bytes turn into.
    EXPECT_FALSE(Drain(decoder).empty());
  }
  {
    // A reply cut short ends after a quiet time.
    KeyDecoder decoder("xterm-256color");
    decoder.ExpectReply(true);
    decoder.Push("\x1b_Gi=31;");
    KeyEvent event;
    EXPECT_EQ(decoder.Next(event), KeyDecoder::Status::incomplete);
    // none and not key: the text of the unfinished reply must not turn up as typing.
    EXPECT_EQ(decoder.Flush(event), KeyDecoder::Status::none);
    decoder.Push("x");
    EXPECT_EQ(Drain(decoder), (std::vector<KeyEvent>{Key('x', 0x2D)}));
  }
  {
    // The device attributes come last: after them no reply is awaited.
    KeyDecoder decoder("xterm-256color");
    decoder.ExpectReply(true);
    decoder.Push("\x1b[?62;4c");
    // Asked right after Push, without a call of Next, so the bytes must already have been looked
    // at when they arrive.
    EXPECT_FALSE(decoder.ReplyExpected());
  }
}

TEST(KeyDecoder, CtrlZSuspends) {
  // Ctrl-Z gets an event kind of its own, where ctrl-A is an ordinary key with ascii 1.
  EXPECT_EQ(Decode("\x1a"), (std::vector<KeyEvent>{KeyEvent{KeyEvent::Kind::suspend, {}}}));
}

TEST(KeyDecoder, UnknownTerminalTypeStillDecodesXtermSequences) {
  // Even without a known terminal type the arrow must come out as a single key and not as Esc, [
  // and A.
  EXPECT_EQ(Decode("\x1b[A", "no-such-terminal"), (std::vector<KeyEvent>{Key(0, 72)}));
}

}  // namespace
}  // namespace frontend
