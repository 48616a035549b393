// Test entry point: GoogleTest plus a check that no test leaves tracked blocks behind.

#include <gtest/gtest.h>

#include <cstdio>

#include "../../host/host_api.h"
#include "leak_check.h"

namespace wpl::testing {
namespace {
// Back to zero at each test's start, so an allowance lasts for one test.
std::size_t g_allowed = 0;
bool g_leaked = false;

class LeakCheck : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    g_allowed = 0;
    before_ = host::LiveBlockCount();
  }
  // GoogleTest has destroyed the fixture by now, so blocks its members owned are already returned.
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::size_t after = host::LiveBlockCount();
    // With 5 blocks before and 2 allowed, 7 pass and 8 are reported.
    if (after <= before_ + g_allowed) return;
    g_leaked = true;
    std::fprintf(stderr, "[  LEAKED  ] %s.%s left %zu tracked block(s):\n", info.test_suite_name(),
                 info.name(), after - before_);
    // Lists all live blocks, including those older than the test.
    for (const auto& block : host::LiveBlocks()) {
      std::fprintf(stderr, "             %p from %s:%d\n", block.block, block.file.c_str(), block.line);
    }
  }

 private:
  std::size_t before_ = 0;
};
}  // namespace

void AllowLeftoverBlocks(std::size_t count) {
  g_allowed = count;
}
}  // namespace wpl::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new wpl::testing::LeakCheck);
  const int result = RUN_ALL_TESTS();
  // A leak does not fail its test in GoogleTest's count, so the exit status adds it here.
  return (result != 0 || wpl::testing::g_leaked) ? 1 : 0;
}
