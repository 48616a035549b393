// The live page's kept pages: a page as served, joined with the pinned run's, is made once and
// shared by every request for it, however many come at once, until the pin changes.

#include "serve/live_pages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "../common/sandbox_run.h"
#include "../report/report_data.h"
#include "report/report_joined.h"

namespace wpl::testing {
namespace {

class LivePagesTest : public SandboxTest {
 protected:
  std::string Page(const std::string& damage) {
    sandbox::Options options = BaseOptions();
    options.run.settings = {"damage=" + damage};
    options.run.html_path = dir_.File("page" + damage + ".html");
    EXPECT_EQ(RunInProcess(options).code, 0);
    return ReadFileBytes(options.run.html_path);
  }
};

TEST_F(LivePagesTest, AJoinedPageIsMadeOnceForEveryRequestAtOnceAndAgainOnlyWhenThePinChanges) {
  sandbox::LivePages pages;
  const std::string a = Page("40");
  const std::string b = Page("45");
  pages.Add(1, a);
  pages.Add(2, b);
  EXPECT_EQ(pages.Page(2).text, b);
  EXPECT_EQ(pages.Pin(9), 404);
  ASSERT_EQ(pages.Pin(1), 200);
  EXPECT_EQ(pages.Page(1).text, a) << "A beside itself";

  std::vector<sandbox::LivePages::Served> served(16);
  std::vector<std::thread> readers;
  for (sandbox::LivePages::Served& one : served) readers.emplace_back([&] { one = pages.Page(2); });
  for (std::thread& reader : readers) reader.join();
  ASSERT_TRUE(served[0].owner);
  for (const sandbox::LivePages::Served& one : served)
    EXPECT_EQ(one.owner, served[0].owner) << "joined again";
  EXPECT_EQ(ReportData(std::string(served[0].text))["runs"].size(), 2u);
  const sandbox::LivePages::Served data = pages.Data(2);
  EXPECT_EQ(data.owner, served[0].owner) << "the data is not the served page's own";
  EXPECT_EQ(data.text, sandbox::ReportPageData(*served[0].owner));

  // Another pin makes it anew; the pinned run's data stays when its page is dropped.
  pages.Unpin();
  EXPECT_EQ(pages.Page(2).text, b);
  ASSERT_EQ(pages.Pin(1), 200);
  for (std::uint64_t id = 3; id < 3 + sandbox::LivePages::kKept; ++id) pages.Add(id, b);
  EXPECT_FALSE(pages.Page(1).owner);
  EXPECT_FALSE(pages.Data(2).owner);
  const sandbox::LivePages::Served later = pages.Page(3 + sandbox::LivePages::kKept - 1);
  ASSERT_TRUE(later.owner);
  EXPECT_NE(later.owner, served[0].owner);
  EXPECT_EQ(ReportData(std::string(later.text))["runs"].size(), 2u);
}

}  // namespace
}  // namespace wpl::testing
