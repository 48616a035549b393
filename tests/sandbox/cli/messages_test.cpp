// The program's messages: an exception that would leave main is told as one and exits 1.

#include "cli/messages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "studies/exit_codes.h"

namespace wpl::testing {
namespace {

TEST(MessagesTest, AnExceptionLeavingTheProgramIsToldAndFails) {
  std::ostringstream err;
  EXPECT_EQ(sandbox::RunGuarded(err, [] { return 3; }), 3);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(sandbox::RunGuarded(err, []() -> int { throw std::runtime_error("invalid UTF-8 byte"); }),
            sandbox::kExitFailure);
  EXPECT_EQ(err.str(), "laser-sandbox: stopped by an internal error: invalid UTF-8 byte\n");
  err.str("");
  EXPECT_EQ(sandbox::RunGuarded(err, []() -> int { throw 7; }), sandbox::kExitFailure);
  EXPECT_EQ(err.str(), "laser-sandbox: stopped by an internal error\n");
}

}  // namespace
}  // namespace wpl::testing
