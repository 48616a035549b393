// The teller: the engine console's open line closed before anything of the run's own, and the
// errors and messages kept for the outcome in the order told.

#include "run/teller.h"

#include <gtest/gtest.h>

#include <string>

namespace wpl::testing {
namespace {

// Diagnostics as one text, messages marked.
class Recorded : public sandbox::Diagnostics {
 public:
  void Text(std::string_view text) override { text_ += text; }
  void Message(std::string_view text) override { text_.append("<").append(text).append(">\n"); }
  std::string text_;
};

TEST(TellerTest, ClosesTheConsolesOpenLineOnceBeforeItsOwn) {
  Recorded recorded;
  sandbox::Teller teller(recorded);
  teller.Console("\n  Creating object: 'laser'");
  teller.Line("scene.json: warning: a");
  teller.Console("\n  Creating object: 'trail'");
  teller.Message("out of memory");
  teller.Console("done\n");
  teller.CloseLine();
  teller.Error("bad.txt:2: bad number");
  EXPECT_EQ(recorded.text_,
            "\n  Creating object: 'laser'\nscene.json: warning: a\n"
            "\n  Creating object: 'trail'\n<out of memory>\n"
            "done\nbad.txt:2: bad number\n");
}

TEST(TellerTest, KeepsErrorsAndMessagesButNotWarningsOrTheConsole) {
  Recorded recorded;
  sandbox::Teller teller(recorded);
  teller.Line("a warning");
  teller.Error("bad.txt:1: an error");
  teller.Console("\n  engine");
  teller.Message("the module file has errors; nothing was changed");
  EXPECT_EQ(
      teller.TakeMessages(),
      (std::vector<std::string>{"bad.txt:1: an error", "the module file has errors; nothing was changed"}));
  EXPECT_TRUE(teller.TakeMessages().empty());
}

}  // namespace
}  // namespace wpl::testing
