/*
 * Starts chromedriver on a free port, opens a headless browser session through it and turns each
 * call into one HTTP request. Start reads the port from the driver's output, waits until the
 * driver answers, then asks for the session whose id is part of the later paths. Requests go
 * through Command, which leaves its failure text in error_; the public calls clear that text first
 * and judge success by it. The destructor takes things down in reverse: session, driver, process.
 */
#include "web_driver.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../../common/host_fixture.h"
#include "../report/browser.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kElement = "element-6066-11e4-a52e-4f735466cecf";  // WebDriver's element key

std::string FindChromedriver(std::string& reason) {
  // A path set by hand is returned as it is, without the check for an executable that the PATH
  // entries get.
  if (const char* set = std::getenv("WPL_CHROMEDRIVER"); set != nullptr && *set != '\0') return set;
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    // The last entry has no colon after it, so npos is cut to the length; start then moves past
    // the length and the loop ends. With "/usr/bin:/bin" the entries start at 0 and 9, and the
    // next start, 14, is past 13.
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/chromedriver";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  reason = "no chromedriver on PATH and WPL_CHROMEDRIVER not set (scripts/deps.sh installs chromium-driver)";
  return {};
}

// The port chromedriver says it took, once it says so; 0 after the time.
int DriverPort(const std::string& out_path) {
  constexpr std::string_view kStarted = "started successfully on port ";
  for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    const std::string out = ReadFileBytes(out_path);
    const std::size_t at = out.find(kStarted);
    // The full stop after the number shows that it is written whole; without this check a file
    // caught halfway could give 41 for port 41234.
    if (at != std::string::npos && out.find('.', at + kStarted.size()) != std::string::npos)
      return std::atoi(out.c_str() + at + kStarted.size());
  }
  return 0;
}

}  // namespace

std::unique_ptr<WebDriver> WebDriver::Start(const std::string& work_dir, std::string& reason) {
  const std::string chromium = FindChromium(reason);
  if (chromium.empty()) return nullptr;
  const std::string driver = FindChromedriver(reason);
  if (driver.empty()) return nullptr;
  const char* argv[] = {driver.c_str(), "--port=0", nullptr};  // a free port, which it prints
  const std::string out_path = work_dir + "/chromedriver-out.txt";
  const long long process =
      Platform_StartProcess(argv, out_path.c_str(), (work_dir + "/chromedriver-err.txt").c_str());
  if (process == 0) {
    reason = "cannot start " + driver;
    return nullptr;
  }
  // From here the object owns the process, so each early return below also shuts the driver down
  // through the destructor. The constructor is private, which rules out make_unique.
  std::unique_ptr<WebDriver> web(new WebDriver(process, DriverPort(out_path)));
  if (web->port_ == 0) {
    reason = "chromedriver took no port: " + ReadFileBytes(out_path);
    return nullptr;
  }
  // The port being printed does not prove that requests are answered yet, so /status is asked
  // until it gives 200. The deadline is checked after a failed try, so there is at least one.
  for (auto deadline = std::chrono::steady_clock::now() + 20s;; std::this_thread::sleep_for(50ms)) {
    const httplib::Result status = web->client_.Get("/status");
    if (status && status->status == 200) break;
    if (std::chrono::steady_clock::now() > deadline) {
      reason = "chromedriver did not answer";
      return nullptr;
    }
  }
  const std::string profile = work_dir + "/chromium-profile";
  // A profile left in the same work folder by an earlier run would carry its state into this one.
  std::filesystem::remove_all(profile);
  nlohmann::json args = HeadlessChromiumFlags(profile);
  args.push_back("--window-size=1400,1000");
  const nlohmann::json session = web->Command(
      "POST", "/session",
      {{"capabilities",
        {{"alwaysMatch",
          {{"browserName", "chrome"}, {"goog:chromeOptions", {{"binary", chromium}, {"args", args}}}}}}}});
  // Command gives null on a failure, so the type is checked before the id is looked up.
  if (!session.is_object() || !session.contains("sessionId")) {
    reason = "no browser session: " + web->error_;
    return nullptr;
  }
  // Until this is set the destructor sends no DELETE, as there is no session to end.
  web->session_ = session["sessionId"];
  return web;
}

WebDriver::WebDriver(long long process, int port)
    : process_(process), port_(port), client_("127.0.0.1", port) {
  client_.set_connection_timeout(2, 0);
  // A page load or a script is answered only when it is done, so reading may take far longer than
  // connecting.
  client_.set_read_timeout(60, 0);
}

WebDriver::~WebDriver() {
  // The session goes first, while the driver is still there to close the browser.
  if (!session_.empty()) Command("DELETE", "/session/" + session_, nullptr);  // ends the browser
  client_.Get("/shutdown");
  // Gives the driver up to 100 pauses of 20 ms to stop answering by itself before its process is
  // ended.
  for (int i = 0; i < 100 && client_.Get("/status"); ++i) std::this_thread::sleep_for(20ms);
  Platform_EndProcess(process_);
  Platform_WaitProcess(process_);
}

// Sends one request and returns the "value" of the answer. Null means a failure or a command whose
// value is null, so callers tell them apart by error_, which is set here on failure but never
// cleared.
nlohmann::json WebDriver::Command(const std::string& method, const std::string& path,
                                  const nlohmann::json& body) {
  const std::string text = body.is_null() ? "" : body.dump();
  httplib::Result res = method == "GET"      ? client_.Get(path)
                        : method == "DELETE" ? client_.Delete(path)
                                             : client_.Post(path, text, "application/json");
  if (!res) {
    error_ = method + " " + path + ": no answer from chromedriver";
    return nullptr;
  }
  // With exceptions off, a body that is not JSON parses to a discarded value, which fails the
  // object check below.
  const nlohmann::json answer = nlohmann::json::parse(res->body, nullptr, false);
  if (res->status != 200 || !answer.is_object()) {
    error_ = method + " " + path + ": " + res->body.substr(0, 2000);
    return nullptr;
  }
  return answer.value("value", nlohmann::json());
}

bool WebDriver::Open(const std::string& url) {
  error_.clear();
  Command("POST", "/session/" + session_ + "/url", {{"url", url}});
  // A successful navigation has a null value, so only error_ can tell whether it worked.
  return error_.empty();
}

bool WebDriver::SetWindow(int width, int height) {
  error_.clear();
  Command("POST", "/session/" + session_ + "/window/rect", {{"width", width}, {"height", height}});
  return error_.empty();
}

nlohmann::json WebDriver::Execute(const std::string& script, const nlohmann::json& args) {
  error_.clear();
  return Command("POST", "/session/" + session_ + "/execute/sync", {{"script", script}, {"args", args}});
}

std::string WebDriver::Find(const std::string& css) {
  error_.clear();
  const nlohmann::json found =
      Command("POST", "/session/" + session_ + "/element", {{"using", "css selector"}, {"value", css}});
  // When nothing matches, the driver answers with an error status, so the result is empty and
  // Error() holds the answer.
  return found.is_object() && found.contains(kElement) ? found[kElement].get<std::string>() : "";
}

bool WebDriver::Click(const std::string& element) {
  error_.clear();
  // An empty object is sent as {}, while a null body would go out as no text at all, and WebDriver
  // expects an object.
  Command("POST", "/session/" + session_ + "/element/" + element + "/click", nlohmann::json::object());
  return error_.empty();
}

bool WebDriver::Type(const std::string& element, const std::string& keys) {
  error_.clear();
  Command("POST", "/session/" + session_ + "/element/" + element + "/value", {{"text", keys}});
  return error_.empty();
}

}  // namespace wpl::testing
