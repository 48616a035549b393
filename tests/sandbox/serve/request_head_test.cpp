// A request's head as the gate judges it while its bytes come in.

#include "serve/request_head.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandbox {
namespace {

TEST(RequestHeadTest, AHeadIsWholeAtItsEmptyLineAndRefusedPastItsFieldsOrBytes) {
  // 64 bytes and three header fields; the request line does not count as a field.
  const HeadLimits limits{64, 3};
  struct Case {
    std::string bytes;
    HeadState state;
    std::size_t end;  // when whole
  };
  // The request line has 14 characters, so with its CRLF and the empty line the head ends at 18;
  // three fields of 6 bytes make it 36. Forty x's give 16 + 3 + 40 + 4 = 63 bytes, within the
  // limit, and 42 give 65, past it. Too many fields or bytes are refused without waiting for the
  // empty line.
  const std::vector<Case> cases = {
      {"", HeadState::kIncomplete, 0},
      {"GET / HTTP/1.1\r\n", HeadState::kIncomplete, 0},
      {"GET / HTTP/1.1\r\n\r\n", HeadState::kComplete, 18},
      {"GET / HTTP/1.1\r\n\r\nbody", HeadState::kComplete, 18},
      {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\n\r\n", HeadState::kComplete, 36},
      {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n\r\n", HeadState::kTooLarge, 0},
      {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\n", HeadState::kTooLarge, 0},  // before its end
      {"GET / HTTP/1.1\n\n", HeadState::kIncomplete, 0},  // a lone LF ends no line
      {"GET / HTTP/1.1\r\nx: " + std::string(40, 'x') + "\r\n\r\n", HeadState::kComplete, 63},
      {"GET / HTTP/1.1\r\nx: " + std::string(42, 'x') + "\r\n\r\n", HeadState::kTooLarge, 0},
      {"GET / HTTP/1.1\r\nx: " + std::string(60, 'x'), HeadState::kTooLarge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::size_t end = 0;
    EXPECT_EQ(ScanHead(c.bytes, limits, end), c.state);
    // The end is compared only for a whole head; the zeros in the other rows are not checked.
    if (c.state == HeadState::kComplete) {
      EXPECT_EQ(end, c.end);
    }
  }
}

}  // namespace
}  // namespace sandbox
