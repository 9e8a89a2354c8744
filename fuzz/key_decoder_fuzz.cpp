// Bytes as a terminal sends them, through the key decoder in reads of a chosen size, with
// quiet times between some of them. Whatever the bytes, the decoder stays within its bounds
// and every Ctrl-C comes out as a break.
//
// The first byte is not terminal input: bit 0 says whether the start-up query's reply is
// awaited, bit 1 whether every other read is followed by a quiet time, the rest is the size
// of a read less one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/terminal/key_decoder.h"

namespace {

using frontend::KeyDecoder;
using frontend::KeyEvent;

// Takes every key the decoder has ready, then, after a quiet time, what it was holding.
size_t TakeBreaks(KeyDecoder& decoder, bool quiet) {
  size_t breaks = 0;
  KeyEvent event;
  KeyDecoder::Status status;
  while ((status = decoder.Next(event)) == KeyDecoder::Status::key) breaks += event.kind == KeyEvent::Kind::ctrlBreak;
  if (status == KeyDecoder::Status::incomplete && quiet) {
    for (status = decoder.Flush(event); status == KeyDecoder::Status::key; status = decoder.Next(event)) {
      breaks += event.kind == KeyEvent::Kind::ctrlBreak;
    }
  }
  return breaks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool replyExpected = data[0] & 1, quietTimes = data[0] & 2;
  const size_t readSize = (data[0] >> 2) + 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  KeyDecoder decoder("xterm-256color");
  decoder.ExpectReply(replyExpected);
  size_t breaks = 0, reads = 0;
  for (size_t at = 0; at < bytes.size(); at += readSize, ++reads) {
    decoder.Push(bytes.substr(at, readSize));
    breaks += TakeBreaks(decoder, quietTimes && reads % 2 == 1);
  }
  breaks += TakeBreaks(decoder, true);
  // Other sequences may mean Ctrl-C too, but none may swallow one.
  if (breaks < static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\x03'))) std::abort();
  return 0;
}
