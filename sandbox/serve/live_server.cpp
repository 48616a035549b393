/*
 * Puts a LiveSession behind HTTP on the loopback address. Start registers the handlers, binds the
 * port and then listens on a thread of its own; Stop ends that thread. A request first passes the
 * host and token check, then its route hands the body or run id to the session, and the session's
 * answer goes back as JSON or HTML. The handlers hold no state themselves, so what they share
 * lives in the session and in the token and port.
 */
#include "serve/live_server.h"

#include <httplib.h>

#include <cstdint>
#include <optional>

#include "serve/live_page.h"
#include "serve/live_session.h"
#include "serve/request_guard.h"

namespace sandbox {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kJson = "application/json";
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr std::size_t kMaxBody = 1 << 20;  // settings for every parameter fit many times over

// The run named by the request's id, when it is a number.
std::optional<std::uint64_t> RunId(const httplib::Request& req) {
  const std::string text = req.has_param("id") ? req.get_param_value("id") : "";
  // At most 19 digits are let through. The largest such number, 9999999999999999999, is below the
  // 64-bit limit of 18446744073709551615, so stoull cannot throw here.
  const bool digits =
      !text.empty() && text.size() < 20 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) return std::nullopt;
  return std::stoull(text);
}

void NoSuchRun(httplib::Response& res) {
  res.status = 404;
  res.set_content("no such run\n", "text/plain");
}

void Answer(httplib::Response& res, const LiveAnswer& answer) {
  res.status = answer.status;
  // Diagnostics may hold bytes that are not valid UTF-8. The replace handler substitutes them,
  // where the default one would throw.
  res.set_content(answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

}  // namespace

// The session is held by reference and must outlive the server.
LiveServer::LiveServer(LiveSession& session, std::string token)
    : session_(session), token_(std::move(token)), server_(std::make_unique<httplib::Server>()) {}

LiveServer::~LiveServer() {
  Stop();
}

void LiveServer::Route() {
  httplib::Server& server = *server_;
  server.set_payload_max_length(kMaxBody);
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Built anew for each request because port_ is not yet known when Route registers this
    // handler. Unhandled below means that routing goes on.
    const ServeKeys keys{token_, port_};
    const std::string host = req.has_header("Host") ? req.get_header_value("Host") : "";
    const std::string token = req.has_param("token") ? req.get_param_value("token") : "";
    if (RequestAllowed(host, token, keys)) return httplib::Server::HandlerResponse::Unhandled;
    res.status = 403;
    res.set_content("forbidden\n", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  // The token travels in the address: no cache keeps a page or an answer.
  server.set_post_routing_handler(
      [](const httplib::Request&, httplib::Response& res) { res.set_header("Cache-Control", "no-store"); });
  server.Get("/",
             [](const httplib::Request&, httplib::Response& res) { res.set_content(LivePage(), kHtml); });
  server.Get("/state",
             [this](const httplib::Request&, httplib::Response& res) { Answer(res, session_.State()); });
  server.Post("/run", [this](const httplib::Request& req, httplib::Response& res) {
    Answer(res, session_.Run(req.body));
  });
  server.Post("/seeds", [this](const httplib::Request& req, httplib::Response& res) {
    Answer(res, session_.Seeds(req.body));
  });
  server.Post("/save",
              [this](const httplib::Request&, httplib::Response& res) { Answer(res, session_.Save()); });
  server.Post("/revert",
              [this](const httplib::Request&, httplib::Response& res) { Answer(res, session_.Revert()); });
  server.Post("/pin", [this](const httplib::Request& req, httplib::Response& res) {
    Answer(res, session_.Pin(req.body));
  });
  server.Post("/unpin",
              [this](const httplib::Request&, httplib::Response& res) { Answer(res, session_.Unpin()); });
  server.Get("/page", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::uint64_t> id = RunId(req);
    const std::optional<std::string> page = id ? session_.Page(*id) : std::nullopt;
    // A malformed id and a run that is no longer kept get the same 404.
    if (!page) return NoSuchRun(res);
    res.set_content(*page, kHtml);
  });
  // The same page's data alone, for a player that shows it without loading again.
  server.Get("/data", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::uint64_t> id = RunId(req);
    const std::optional<std::string> data = id ? session_.Data(*id) : std::nullopt;
    if (!data) return NoSuchRun(res);
    res.set_content(*data, kJson);
  });
}

// Binding is apart from listening so that a taken port is reported to the caller at once, and
// port_ is set before the thread can serve a request that is checked against it.
bool LiveServer::Start(int port) {
  Route();
  if (port == 0) {
    port_ = server_->bind_to_any_port(kLoopback);
    if (port_ <= 0) return false;
  } else {
    if (!server_->bind_to_port(kLoopback, port)) return false;
    port_ = port;
  }
  // listen_after_bind blocks until the server is stopped, hence the thread.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return true;
}

std::string LiveServer::Address() const {
  return "http://" + std::string(kLoopback) + ":" + std::to_string(port_) + "/?token=" + token_;
}

void LiveServer::Stop() {
  // Makes Stop harmless before Start and when called twice, as happens when the destructor follows
  // an explicit call. The join must come before thread_ is destroyed, because destroying a
  // joinable std::thread ends the program.
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace sandbox
