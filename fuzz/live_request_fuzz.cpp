// The live server's handling of one connection's bytes: the head's limits, the guard (token,
// Host, origin, JSON only), the routes and the settings, seeds and frames in a body. Runs go to
// a worker that cannot start, so a case spawns nothing that stays. Every answer is a whole
// status line with no-store; nothing but a request to this host gets a 2xx, and a change only
// when sent as JSON.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "serve/live_runs.h"
#include "serve/live_server.h"
#include "serve/live_session.h"

namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// The worker never starts, so the arguments it would be given do not matter.
std::vector<std::string> NoCommandLine(const sandbox::RunRequest&) {
  return {};
}

struct Live {
  Live()
      : runs(sandbox::RunRequest{}, NoCommandLine, "/nonexistent/laser-sandbox", "/nonexistent",
             std::chrono::milliseconds(1000)),
        session(runs),
        server(session, kToken) {}
  sandbox::LiveRuns runs;
  sandbox::LiveSession session;
  sandbox::LiveServer server;  // not started: its port is 0, its host 127.0.0.1:0
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Live* live = new Live;  // kept for the run, as the server keeps its session
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string answer = live->server.AnswerBytes(bytes);
  // The go-ahead a client that expects one gets before the answer.
  constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  if (answer.rfind(kContinue, 0) == 0) answer.erase(0, kContinue.size());
  if (bytes.empty()) return 0;
  if (answer.empty()) return 0;  // a head the HTTP library could not read at all: closed
  fuzz::Require(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() > 12,
                "an answer opens with its status line");
  const std::string head = answer.substr(0, answer.find("\r\n\r\n") + 2);
  fuzz::Require(head.find("\r\nCache-Control: no-store\r\n") != std::string::npos,
                "every answer is no-store");
  const int status = std::atoi(answer.substr(9, 3).c_str());
  if (status < 200 || status > 299) return 0;
  const std::string lowered = Lower(bytes.substr(0, bytes.find("\r\n\r\n") + 2));
  fuzz::Require(
      lowered.find("\nhost:") != std::string::npos && lowered.find("127.0.0.1:0\r\n") != std::string::npos,
      "a 2xx goes to this host only");
  if (bytes.rfind("GET ", 0) != 0 && bytes.rfind("HEAD ", 0) != 0)
    fuzz::Require(lowered.find("application/json") != std::string::npos, "a change is taken only as JSON");
  return 0;
}
