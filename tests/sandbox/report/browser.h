#pragma once
// Headless Chromium for the report page's tests: found through WPL_CHROMIUM or on PATH, run
// with a fresh profile and nothing it may fetch, the page's DOM read back after its scripts ran.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wpl::testing {

// The browser to run, or empty (with why in reason) when there is none.
std::string FindChromium(std::string& reason);

// True on a CI run (CI=true, or 1): there a test that needs the browser fails when it has none
// or the browser does not answer, so a check that did not run cannot pass as one that did.
bool BrowserRequired();

struct BrowserResult {
  int code = -1;    // the browser's exit status; -1 when it could not be run or took too long
  std::string dom;  // the document after its scripts ran
  std::string log;  // the browser's own log, console messages included
};

// The flags every headless start takes: a fresh profile at profile, nothing fetched in the
// background, and no sandbox only when running as root (the browser's sandbox refuses root).
std::vector<std::string> HeadlessChromiumFlags(const std::string& profile);

// Opens url (a file: URL) in headless mode with a profile under work_dir.
BrowserResult DumpDom(const std::string& chromium, const std::string& url, const std::string& work_dir);

// The JSON the report page keeps in its #page-state element, or null when there is none.
nlohmann::json PageState(const std::string& dom);

}  // namespace wpl::testing

// A test without its browser (why in reason): skipped on a developer's machine, failed on CI.
#define WPL_WITHOUT_BROWSER(reason)                                                                 \
  do {                                                                                              \
    if (::wpl::testing::BrowserRequired()) FAIL() << "needs the browser on a CI run: " << (reason); \
    GTEST_SKIP() << (reason);                                                                       \
  } while (false)
