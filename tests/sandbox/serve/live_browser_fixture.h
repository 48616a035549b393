#pragma once
// The live page in a real browser (headless Chromium through chromedriver) against the program
// started with --serve: the program, ended as Ctrl-C ends it, and the page's own state.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "../../../sandbox/os/process.h"
#include "../common/sandbox_run.h"
#include "../report/browser.h"
#include "web_driver.h"

namespace wpl::testing {

// The program serving the live page, ended by SIGINT as Ctrl-C would.
class ServeProcess {
 public:
  // WPL_LIVE_SANDBOX names another build's program to measure (with the plug-in beside it).
  ServeProcess(const std::string& dir, const std::string& module) {
    const char* other = std::getenv("WPL_LIVE_SANDBOX");
    const std::string plugin = "--plugin=" + std::string(WPL_PLUGIN_PATH);
    std::vector<const char*> argv = {other != nullptr ? other : WPL_SANDBOX_EXE,
                                     "-m",
                                     module.c_str(),
                                     "--serve",
                                     "--expect",
                                     "crate destroyed_by 2s"};
    if (other == nullptr) argv.push_back(plugin.c_str());
    argv.push_back(nullptr);
    out_ = dir + "/serve-out.txt";
    process_ = Platform_StartProcess(argv.data(), out_.c_str(), (dir + "/serve-err.txt").c_str());
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         process_ != 0 && address_.empty();) {
      const std::string out = ReadFileBytes(out_);
      const std::size_t at = out.find("http://127.0.0.1:");
      const std::size_t end = out.find('\n', at);
      if (at != std::string::npos && end != std::string::npos) address_ = out.substr(at, end - at);
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~ServeProcess() { Interrupt(); }
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  const std::string& Address() const { return address_; }
  long long Pid() const { return process_; }
  // Ctrl-C: the program ends as interrupted.
  int Interrupt() {
    if (process_ == 0) return 0;
    kill(static_cast<pid_t>(process_), SIGINT);
    const int code = Platform_WaitProcess(process_);
    process_ = 0;
    return code;
  }

 private:
  long long process_ = 0;
  std::string out_;
  std::string address_;
};

inline long long ResidentKilobytes(long long pid) {
  const std::string status = ReadFileBytes("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmRSS:");
  return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + 6);
}

class LiveBrowserTest : public SandboxTest {
 protected:
  nlohmann::json LiveState() {
    const nlohmann::json text = web_->Execute("return document.getElementById('live-state').textContent;");
    return text.is_string() ? nlohmann::json::parse(text.get<std::string>(), nullptr, false)
                            : nlohmann::json();
  }
  // The page's state once pass(state) holds; null after the time.
  template <typename Pass>
  nlohmann::json WaitFor(Pass pass, std::chrono::seconds time = std::chrono::seconds(20)) {
    for (auto deadline = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
      const nlohmann::json state = LiveState();
      if (state.is_object() && pass(state)) return state;
    }
    ADD_FAILURE() << "the page did not get there: " << LiveState().dump();
    return nullptr;
  }
  static int Drawn(const nlohmann::json& state) { return state.value("runs_drawn", 0); }

  // The browser, and the program serving a copy of the example module file; false (with why in
  // reason) when there is no browser.
  bool StartBoth(std::string& reason) {
    web_ = WebDriver::Start(dir_.Path(), reason);
    if (!web_) return false;
    module_ = dir_.File("laser.txt");
    WriteFileBytes(module_, ReadFileBytes(ExamplePath("laser.txt")));
    serve_ = std::make_unique<ServeProcess>(dir_.Path(), module_);
    return true;
  }

  std::string module_;
  std::unique_ptr<ServeProcess> serve_;
  std::unique_ptr<WebDriver> web_;  // ended before the program
};

}  // namespace wpl::testing
