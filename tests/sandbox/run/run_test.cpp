// One run as a value: its outcome and messages for done, bad input and failure, told as they are
// kept, and what it gathers for a caller without writing a file.

#include "run/run.h"
#include "cli/program_outputs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../../common/host_fixture.h"
#include "../common/sandbox_run.h"

namespace wpl::testing {
namespace {

// The messages told, as the outcome should keep them.
class Told : public sandbox::Diagnostics {
 public:
  void Text(std::string_view) override {}
  // The view owns no characters, so the text is copied into a string that can still be compared
  // after the run has returned.
  void Message(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;
};

class RunTest : public SandboxTest {
 protected:
  // Each case starts from a fresh request and changes only what it is about, so no setting leaks
  // from one run into the next. The 40 frames are also the count that the gathering test expects
  // back in the labels.
  static sandbox::RunRequest BaseRequest() {
    sandbox::RunRequest request;
    request.plugin_path = WPL_PLUGIN_PATH;
    request.frames = 40;
    return request;
  }
};

// Table-driven: each case edits a base request through its function, runs it, and compares how the
// run ended and the messages it left.
TEST_F(RunTest, OutcomeSaysHowTheRunEndedAndWhy) {
  // A lone opening brace is JSON that ends too early, so parsing it must fail.
  WriteFileBytes(dir_.File("broken.json"), "{");
  // A word stands where a number belongs, on the file's first line: hence the ":1:" and the quoted
  // 'lots' in the message expected below.
  WriteFileBytes(dir_.File("bad.txt"), "damage = lots\n");
  struct Case {
    const char* name;
    std::function<void(sandbox::RunRequest&)> ask;
    sandbox::OutcomeKind kind;
    // An empty list asks for no particular wording; a case that is not Done must still leave at
    // least one message, as checked at the end of the loop.
    std::vector<std::string> first_messages;  // the outcome's messages begin with these
  };
  // The cases' functions capture these two paths by reference, so they must stay alive until the
  // last case has run.
  const std::string broken = dir_.File("broken.json");
  const std::string bad = dir_.File("bad.txt");
  const Case cases[] = {
      {"built-in run", [](sandbox::RunRequest&) {}, sandbox::OutcomeKind::Done, {}},
      {"scene that is no JSON",
       [&](sandbox::RunRequest& r) { r.scene_path = broken; },
       sandbox::OutcomeKind::BadInput,
       {}},
      {"module file with errors",
       [&](sandbox::RunRequest& r) { r.module_path = bad; },
       sandbox::OutcomeKind::BadInput,
       {bad + ":1: bad number 'lots' for damage", "the module file has errors; nothing was changed"}},
      {"no such parameter to describe",
       [](sandbox::RunRequest& r) { r.describe = "damag"; },
       sandbox::OutcomeKind::BadInput,
       {}},
      {"no plug-in",
       [&](sandbox::RunRequest& r) { r.plugin_path = dir_.File("none.so"); },
       sandbox::OutcomeKind::Failed,
       {}},
      {"picture that cannot be written",
       [&](sandbox::RunRequest& r) { r.png_path = dir_.File("no/p.png"); },
       sandbox::OutcomeKind::Failed,
       {dir_.File("no/p.png") + ": cannot create the picture"}},
      {"first allocation fails",
       [](sandbox::RunRequest& r) { r.fail_allocation = 1; },
       sandbox::OutcomeKind::Failed,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox::RunRequest request = BaseRequest();
    c.ask(request);
    Told told;
    const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), told);
    EXPECT_EQ(result.outcome.kind, c.kind);
    EXPECT_EQ(result.outcome.Done(), c.kind == sandbox::OutcomeKind::Done);
    // This stops the test when there are too few messages, since the loop below indexes the
    // outcome's list by the expected one's size.
    ASSERT_GE(result.outcome.messages.size(), c.first_messages.size());
    for (std::size_t i = 0; i < c.first_messages.size(); ++i)
      EXPECT_EQ(result.outcome.messages[i], c.first_messages[i]);
    // Every message told is kept, in order; none carries the program's prefix.
    for (const std::string& message : told.messages) {
      EXPECT_NE(std::find(result.outcome.messages.begin(), result.outcome.messages.end(), message),
                result.outcome.messages.end())
          << message;
      // With a start position of 0, rfind can match only at the very beginning: it gives 0 for a
      // message that opens with the prefix, and npos for one that has it further on or not at all.
      EXPECT_NE(message.rfind("laser-sandbox", 0), 0u) << message;
    }
    if (c.kind == sandbox::OutcomeKind::Done) {
      EXPECT_TRUE(result.outcome.messages.empty());
      EXPECT_NE(result.summary.find("laser-sandbox summary"), std::string::npos);
      // The figure is parsed back out of the printed text, which ties the summary to the tally it
      // reports.
      EXPECT_EQ(SummaryFigure(result.summary, "shots"), result.tally.stats.shots);
    } else {
      EXPECT_FALSE(result.outcome.messages.empty());
      EXPECT_TRUE(result.summary.empty()) << result.summary;
    }
  }
}

TEST_F(RunTest, FaultCountsAreTheLastMessageWhateverTheOutcome) {
  // Failing allocation 1 must keep the run from ending as Done, while 1000 must let it finish; the
  // fault message is expected at the end in both.
  for (const int nth : {1, 1000}) {
    SCOPED_TRACE(nth);
    sandbox::RunRequest request = BaseRequest();
    request.fail_allocation = nth;
    Told told;
    const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), told);
    EXPECT_EQ(result.outcome.Done(), nth == 1000);
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(result.outcome.messages.empty());
    EXPECT_EQ(result.outcome.messages.back().rfind("test faults: ", 0), 0u) << result.outcome.messages.back();
  }
}

TEST_F(RunTest, GathersThePictureAndThePageWithoutWritingEither) {
  sandbox::RunRequest request = BaseRequest();
  request.scene_path = ExamplePath("room.json");
  request.gather_picture = true;
  request.gather_page = true;
  Told told;
  const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), told);
  ASSERT_TRUE(result.outcome.Done()) << told.messages.size();
  // A gathered picture has a frame number from 0 up; the plain run below shows -1 when there is
  // none.
  EXPECT_GE(result.picture.frame, 0);
  EXPECT_FALSE(result.picture.paths.empty());
  EXPECT_EQ(result.labels.frames_run, 40);
  EXPECT_EQ(result.page.summary, result.summary);
  EXPECT_FALSE(result.page.recording.frames.empty());
  // The scene is the one file this request names besides the plug-in, and the plug-in is not
  // listed among the inputs.
  EXPECT_EQ(result.inputs, (std::vector<std::string>{ExamplePath("room.json")}));
  EXPECT_TRUE(result.tally.info.picture.empty());
  EXPECT_TRUE(result.tally.info.report.empty());
  // This holds only while the test itself puts nothing in the directory; a fixture file written
  // there would make it fail.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));

  // Not asked for, nothing is gathered.
  const sandbox::RunResult plain = sandbox::Run(BaseRequest(), sandbox::ProgramOutputs(), told);
  ASSERT_TRUE(plain.outcome.Done());
  EXPECT_EQ(plain.picture.frame, -1);
  EXPECT_TRUE(plain.picture.paths.empty());
  EXPECT_TRUE(plain.page.recording.frames.empty());
}

// The summary and the picture's title say what ran: the module file and every --set after it,
// spaced as a module line would be read.
TEST_F(RunTest, SummaryAndTitleNameTheModuleFileAndEverySetting) {
  // The path is part of the expected label, so the same string serves as the request's module file
  // and as the start of the third case's label.
  const std::string module = ExamplePath("storm.txt");
  const struct {
    const char* what;
    std::string module;
    std::vector<std::string> settings;
    std::string label;
  } cases[] = {
      {"built-in alone", "", {}, "built-in module (as examples/laser.txt)"},
      {"built-in and one setting", "", {"damage=40"}, "built-in module (as examples/laser.txt) + damage=40"},
      {"a file and two settings",
       module,
       {"damage=40", " deflects = 2 "},
       module + " + damage=40 + deflects=2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sandbox::RunRequest request = BaseRequest();
    request.module_path = c.module;
    // The settings go in as typed and the label shows them tidied: " deflects = 2 " must come out
    // as "deflects=2", joined to what precedes it by " + ".
    request.settings = c.settings;
    request.gather_picture = true;
    Told told;
    const sandbox::RunResult result = sandbox::Run(request, sandbox::ProgramOutputs(), told);
    ASSERT_TRUE(result.outcome.Done());
    // The newlines on both sides make the match cover the whole line. Without the closing one, the
    // first case would also accept a label that went on with " + damage=40".
    EXPECT_NE(result.summary.find("\n  module                " + c.label + "\n"), std::string::npos)
        << result.summary;
    EXPECT_EQ(result.labels.module, c.label);
  }
}

}  // namespace
}  // namespace wpl::testing
