#pragma once
// A headless Chromium driven through chromedriver's WebDriver protocol with httplib's client:
// both found through WPL_CHROMIUM / WPL_CHROMEDRIVER or on PATH, the browser started with a
// fresh profile and nothing it may fetch, and both ended when the object dies.

#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace wpl::testing {

class WebDriver {
 public:
  // Empty (with why in reason) when there is no chromium or no chromedriver.
  static std::unique_ptr<WebDriver> Start(const std::string& work_dir, std::string& reason);
  ~WebDriver();
  WebDriver(const WebDriver&) = delete;
  WebDriver& operator=(const WebDriver&) = delete;

  bool Open(const std::string& url);
  // The browser's window at width x height.
  bool SetWindow(int width, int height);
  // The script's return value (a function body, given args); null on an error, with it in Error().
  nlohmann::json Execute(const std::string& script, const nlohmann::json& args = nlohmann::json::array());
  // The element the CSS selector finds first; empty when none.
  std::string Find(const std::string& css);
  bool Click(const std::string& element);
  // Keys typed into the element, as a user would (WebDriver's key codes for Right, End, ...).
  bool Type(const std::string& element, const std::string& keys);
  const std::string& Error() const { return error_; }

 private:
  WebDriver(long long process, int port);
  nlohmann::json Command(const std::string& method, const std::string& path, const nlohmann::json& body);

  long long process_ = 0;
  int port_ = 0;
  httplib::Client client_;
  std::string session_;
  std::string error_;
};

}  // namespace wpl::testing
