// The live server's limits on loopback: heads past their size or field count, a head that does
// not come whole in time, a body past its size, and connections that send slowly or nothing
// while a valid request comes in.

#include <atomic>
#include <thread>
#include <vector>

#include "live_server_fixture.h"
#include "raw_connection.h"

namespace wpl::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 2s;

sandbox::ServeLimits Limits(std::size_t connections) {
  sandbox::ServeLimits limits;
  limits.head_deadline = kDeadline;
  limits.max_connections = connections;
  return limits;
}

std::string Field(int i) {
  return "X-Field-" + std::to_string(i) + ": " + std::string(20, 'v') + "\r\n";
}

TEST_F(LiveServerTest, HeadsAndBodiesPastTheLimitsAreRefusedWithOrWithoutTheToken) {
  Start(60s, Limits(128));
  const std::string host = "Host: 127.0.0.1:" + std::to_string(server_->Port()) + "\r\n";
  const auto fields = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += Field(i);
    return text;
  };
  const std::string token = std::string("?token=") + kToken;
  const std::string body(sandbox::ServeLimits{}.max_body + 1, ' ');
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"99 fields and Host", "GET /state" + token + " HTTP/1.1\r\n" + host + fields(99) + "\r\n", 200},
      {"101 fields", "GET /state" + token + " HTTP/1.1\r\n" + host + fields(100) + "\r\n", 431},
      {"101 fields without the token", "GET /state HTTP/1.1\r\n" + host + fields(100) + "\r\n", 431},
      {"many fields without an end", "GET / HTTP/1.1\r\n" + fields(5000), 431},
      {"a field of 16 KiB",
       "GET /state" + token + " HTTP/1.1\r\n" + host + "X-Big: " + std::string(16 * 1024, 'b') + "\r\n\r\n",
       431},
      {"a body past 1 MiB",
       "POST /run" + token + " HTTP/1.1\r\n" + host + "Content-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body,
       413},
      {"a head that stops short", "GET /state" + token + " HTTP/1.1\r\n" + host, 408},
      {"a NUL in the Host field",
       "GET /state" + token + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server_->Port()) +
           std::string(1, '\0') + "evil\r\n\r\n",
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection(server_->Port());
    ASSERT_TRUE(connection.Connected());
    connection.Send(c.request);  // a refused head may be closed on before it is all sent
    const auto sent = std::chrono::steady_clock::now();
    const std::string answer = connection.ReadAll(kDeadline + 5s);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 300);
    EXPECT_EQ(HeaderOf(answer, "Cache-Control"), "no-store");
    EXPECT_LT(std::chrono::steady_clock::now() - sent, kDeadline + 1s);
  }
}

TEST_F(LiveServerTest, AValidRequestIsAnsweredWhileAHundredSlowOrIdleConnectionsAreOpen) {
  // At the cap a new connection takes the place of the oldest waiting one; below it, none is
  // taken. Either way the slow and idle ones are closed at the deadline.
  for (const std::size_t cap : {std::size_t{32}, std::size_t{128}}) {
    SCOPED_TRACE("at most " + std::to_string(cap) + " connections");
    Start(60s, Limits(cap));
    std::vector<std::unique_ptr<RawConnection>> idle;
    std::vector<std::unique_ptr<RawConnection>> slow;
    // When each pair was open: on a busy machine (two cores, under Wine) opening a hundred
    // connections takes a good part of the deadline, and each one's deadline runs from its own.
    std::vector<std::chrono::steady_clock::time_point> opened;
    for (int i = 0; i < 50; ++i) {
      idle.push_back(std::make_unique<RawConnection>(server_->Port()));
      slow.push_back(std::make_unique<RawConnection>(server_->Port()));
      opened.push_back(std::chrono::steady_clock::now());
      ASSERT_TRUE(idle.back()->Connected() && slow.back()->Connected());
      slow.back()->Send("GET /state HTTP/1.1\r\n");
    }
    std::atomic<bool> sending{true};
    std::thread dribble([&] {
      for (int line = 0; sending; ++line) {
        for (auto& connection : slow) connection->Send(Field(line));
        std::this_thread::sleep_for(200ms);
      }
    });
    std::this_thread::sleep_for(300ms);
    const auto asked = std::chrono::steady_clock::now();
    httplib::Client client = Client();
    const httplib::Result state = client.Get(Path("/state"));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, kDeadline + 1s);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->status, 200);
    EXPECT_NE(state->body.find("params"), std::string::npos);
    for (auto* group : {&idle, &slow}) {
      for (std::size_t i = 0; i < group->size(); ++i) {
        const auto left = kDeadline + 1s - (std::chrono::steady_clock::now() - opened[i]);
        EXPECT_TRUE(
            (*group)[i]->ClosedWithin(std::chrono::duration_cast<std::chrono::milliseconds>(left) + 1ms))
            << "connection " << i;
      }
    }
    sending = false;
    dribble.join();
    server_->Stop();
  }
}

}  // namespace
}  // namespace wpl::testing
