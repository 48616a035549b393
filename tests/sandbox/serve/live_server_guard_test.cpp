// What the live server answers to requests of other origins, of other kinds than JSON, and with
// heads that two readers could take apart, sent as raw bytes; and the headers every answer has.

#include <string>
#include <vector>

#include "live_server_fixture.h"
#include "raw_connection.h"

namespace wpl::testing {
namespace {

// The cases go to one server in order, and what they may have changed is checked once at the end:
// the module file, the folder and the last settings.
TEST_F(LiveServerTest, ChangesComeOnlyAsJsonFromThePagesOwnOriginAndEveryAnswerIsKeptOutOfCachesAndFrames) {
  Start();
  // Its id is what the page and data cases ask for, and its damage=55 differs from the 41 sent by
  // the cases, so the settings read at the end show which run came last.
  const nlohmann::json first = Post("/run", R"({"settings": ["damage=55"]})");
  ASSERT_EQ(first["status"], "done");
  const std::string id = std::to_string(first["id"].get<std::uint64_t>());
  const std::string port = std::to_string(server_->Port());
  const std::string host = "Host: 127.0.0.1:" + port + "\r\n";
  const std::string own = "Origin: http://127.0.0.1:" + port + "\r\n";
  const std::string json = "Content-Type: application/json\r\n";
  const std::string body = R"({"settings": ["damage=41"]})";
  // Only for the cases that write two lengths by hand; post() counts its own.
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  // Joins the token with whichever separator the target needs: "/state" gets "?token=", while
  // "/page?id=1" gets "&token=".
  const auto get = [&](const std::string& target, const std::string& headers = "") {
    return "GET " + target + (target.find('?') == std::string::npos ? "?" : "&") + "token=" + kToken +
           " HTTP/1.1\r\n" + host + headers + "\r\n";
  };
  // The length is counted from the content really sent, so a refusal comes from the headers under
  // test and not from a body cut short. An empty third argument means the damage=41 body.
  const auto post = [&](const std::string& route, const std::string& headers, const std::string& sent = "") {
    const std::string content = sent.empty() ? body : sent;
    return "POST " + route + "?token=" + kToken + " HTTP/1.1\r\n" + host + headers +
           "Content-Length: " + std::to_string(content.size()) + "\r\n\r\n" + content;
  };
  struct Case {
    const char* what;
    std::string request;
    int status;
    // Also decides which Content-Security-Policy is expected, as the two headers must agree.
    const char* frames;  // X-Frame-Options
  };
  // The order of the checks shows in the statuses. Doubled lengths get 400 even without the token,
  // so the head is judged before the token is. A text body with the token gets 415. A sibling site
  // gets 403 although its Origin is the page's own, so a matching Origin does not outweigh
  // Sec-Fetch-Site. The cross-site GET still gets 200, since it changes nothing, and the unknown
  // run's 404 keeps SAMEORIGIN, as the page route's answers do.
  const std::vector<Case> cases = {
      {"the live page", get("/"), 200, "DENY"},
      {"the state", get("/state"), 200, "DENY"},
      {"a run's page, shown in the live page's frame", get("/page?id=" + id), 200, "SAMEORIGIN"},
      {"a run's data", get("/data?id=" + id), 200, "DENY"},
      {"no such run", get("/page?id=999"), 404, "SAMEORIGIN"},
      {"a reading from another site", get("/state", "Sec-Fetch-Site: cross-site\r\n"), 200, "DENY"},
      {"no token", "GET /state HTTP/1.1\r\n" + host + "\r\n", 403, "DENY"},
      {"JSON from no browser", post("/run", json), 200, "DENY"},
      {"JSON from the page",
       post("/run", own + "Sec-Fetch-Site: same-origin\r\nContent-Type: Application/JSON; charset=utf-8\r\n"),
       200, "DENY"},
      {"a text body", post("/run", own + "Content-Type: text/plain\r\n"), 415, "DENY"},
      {"no content type", post("/run", own), 415, "DENY"},
      {"a form", post("/save", "Content-Type: application/x-www-form-urlencoded\r\n", "a=1"), 415, "DENY"},
      {"a multipart form", post("/save", "Content-Type: multipart/form-data; boundary=x\r\n", "--x--"), 415,
       "DENY"},
      {"JSON made to look alike", post("/run", "Content-Type: application/jsonp\r\n"), 415, "DENY"},
      {"another site", post("/save", json + "Origin: http://attacker.example\r\n"), 403, "DENY"},
      {"another site by the same address", post("/save", json + "Origin: http://localhost:" + port + "\r\n"),
       403, "DENY"},
      {"another port", post("/save", json + "Origin: http://127.0.0.1:1\r\n"), 403, "DENY"},
      {"a sandboxed frame", post("/save", json + "Origin: null\r\n"), 403, "DENY"},
      {"another site that names no origin", post("/save", json + "Sec-Fetch-Site: cross-site\r\n"), 403,
       "DENY"},
      {"a sibling site", post("/save", json + own + "Sec-Fetch-Site: same-site\r\n"), 403, "DENY"},
      {"a question before a change",
       "OPTIONS /save?token=" + std::string(kToken) + " HTTP/1.1\r\n" + host +
           "Origin: http://attacker.example\r\nAccess-Control-Request-Method: POST\r\n\r\n",
       403, "DENY"},
      {"a second Host", get("/state", "Host: attacker.example\r\n"), 400, "DENY"},
      {"the same Host twice", get("/state", host), 400, "DENY"},
      {"a second Host first",
       "GET /state?token=" + std::string(kToken) + " HTTP/1.1\r\nHost: attacker.example\r\n" + host + "\r\n",
       400, "DENY"},
      {"two lengths",
       "POST /save?token=" + std::string(kToken) + " HTTP/1.1\r\n" + host + json + length +
           "Content-Length: 0\r\n\r\n" + body,
       400, "DENY"},
      {"two lengths without the token",
       "POST /save HTTP/1.1\r\n" + host + json + length + length + "\r\n" + body, 400, "DENY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection(server_->Port());
    ASSERT_TRUE(connection.Connected());
    ASSERT_TRUE(connection.Send(c.request));
    const std::string answer = connection.ReadAll();
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 400);
    // Checked on refusals as well as on successes, so an error answer that skips the common
    // headers fails here.
    EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-store");
    EXPECT_EQ(HeaderOf(answer, "Referrer-Policy"), "no-referrer");
    EXPECT_EQ(HeaderOf(answer, "X-Frame-Options"), c.frames);
    EXPECT_EQ(HeaderOf(answer, "Content-Security-Policy"),
              std::string(c.frames) == "DENY" ? "frame-ancestors 'none'" : "frame-ancestors 'self'");
  }
  // Most refused cases were posted to /save, with settings from a finished run waiting to be
  // written, so one that got through would show up here or as a backup below.
  EXPECT_EQ(ReadFileBytes(module_), original_);
  EXPECT_EQ(Files(), (std::set<std::string>{"laser.txt", "runs"}));  // no save, no backup
  EXPECT_EQ(State()["settings"], nlohmann::json::array({"damage=41"}));
}

}  // namespace
}  // namespace wpl::testing
