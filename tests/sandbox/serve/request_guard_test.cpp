// A request reaches the live page only with this start's token and the loopback host and port;
// tokens are fresh at every start.

#include "serve/request_guard.h"

#include <gtest/gtest.h>

#include <set>

#include "serve/serve_token.h"

namespace sandbox {
namespace {

// Each refused row after the first changes the host or the token and keeps the other right, so a
// failure points at the part that was let through. The match must be exact: a changed last digit,
// upper-case digits, one character more or one fewer all fail, and so do ports 81230 and 812,
// which merely extend or cut 8123.
TEST(RequestGuardTest, OnlyTheTokenWithTheLoopbackHostAndPortIsLetThrough) {
  const ServeKeys keys{"00112233445566778899aabbccddeeff", 8123};
  struct Case {
    std::string host;
    std::string token;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"127.0.0.1:8123", keys.token, true},
      {"127.0.0.1:8123", "", false},
      {"127.0.0.1:8123", "00112233445566778899aabbccddeefe", false},
      {"127.0.0.1:8123", "00112233445566778899AABBCCDDEEFF", false},
      {"127.0.0.1:8123", keys.token + "0", false},
      {"127.0.0.1:8123", keys.token.substr(1), false},
      {"", keys.token, false},
      {"127.0.0.1", keys.token, false},
      {"127.0.0.1:81230", keys.token, false},
      {"127.0.0.1:812", keys.token, false},
      {"localhost:8123", keys.token, false},
      {"attacker.example:8123", keys.token, false},
      {"127.0.0.1:8123.attacker.example", keys.token, false},
      {"[::1]:8123", keys.token, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + " " + c.token);
    EXPECT_EQ(RequestAllowed(c.host, c.token, keys), c.allowed);
  }
  // The host fits port 0 and the two empty tokens are equal, so a plain comparison would let this
  // through.
  EXPECT_FALSE(RequestAllowed("127.0.0.1:0", "", ServeKeys{"", 0}));  // no token matches none
}

TEST(RequestGuardTest, EveryStartDrawsAnotherTokenOf128Bits) {
  std::set<std::string> tokens;
  for (int i = 0; i < 64; ++i) {
    const std::string token = NewServeToken();
    // 32 hex digits of 4 bits each make the 128 bits.
    ASSERT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  // The set drops duplicates, so it holds 64 tokens only if no two draws were equal.
  EXPECT_EQ(tokens.size(), 64u);
}

}  // namespace
}  // namespace sandbox
