/*
 * Checks, routes and answers the live page's requests. Start binds the port and gives the
 * listening socket to the gate's thread; for a whole head the gate calls AnswerOne on a worker,
 * which runs httplib's own parsing and routing. The pre-routing handler can refuse a request
 * before a route sees it, the routes that need run data ask the session, and the post-routing
 * handler adds headers. Several workers may be in the routes at once, so these rely on the
 * session's own locking.
 */
#include "serve/live_server.h"

#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "serve/connection_gate.h"
#include "serve/http_streams.h"
#include "serve/live_page.h"
#include "serve/live_session.h"
#include "serve/request_guard.h"

namespace sandbox {

// httplib's server without its accept loop: the gate takes the connections, and each whole
// head is answered here, one request a connection.
class LiveRoutes : public httplib::Server {
 public:
  void AnswerOne(httplib::Stream& stream) {
    bool closed = false;
    // The argument true tells httplib that the connection closes after this answer; closed is its
    // out-parameter and is not read here.
    process_request(stream, true, closed, nullptr);
  }
  // The bound socket stays named here while the gate serves it: httplib writes a page in
  // pieces only while it is.
  socket_t Listener() const { return svr_sock_; }
  // The gate owns the socket and has closed it by the time Run returns, so only the number is
  // dropped; call this after that.
  void ForgetListener() { svr_sock_ = INVALID_SOCKET; }
};

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kJson = "application/json";
constexpr const char* kHtml = "text/html; charset=utf-8";

// The run named by the request's id, when it is a number.
std::optional<std::uint64_t> RunId(const httplib::Request& req) {
  const std::string text = req.has_param("id") ? req.get_param_value("id") : "";
  // At most 19 digits pass: 9999999999999999999 is below the 64-bit maximum 18446744073709551615,
  // so stoull cannot throw.
  const bool digits =
      !text.empty() && text.size() < 20 && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) return std::nullopt;
  return std::stoull(text);
}

void NoSuchRun(httplib::Response& res) {
  res.status = 404;
  res.set_content("no such run\n", "text/plain");
}

// A kept page written from where it is kept, in pieces: no copy for each request.
void Serve(const LivePages::Served& served, const char* type, httplib::Response& res) {
  if (!served.owner) return NoSuchRun(res);
  // The lambda's copy of served holds the owner, so the text outlives a page dropped during
  // sending. httplib calls it again from the new offset: 150000 bytes go out as 65536, 65536 and
  // 18928.
  res.set_content_provider(served.text.size(), type,
                           [served](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                             constexpr std::size_t kPiece = 64 * 1024;
                             return sink.write(served.text.data() + offset, std::min(length, kPiece));
                           });
}

void Answer(httplib::Response& res, const LiveAnswer& answer) {
  res.status = answer.status;
  // Diagnostics may hold bytes that are not UTF-8; with replace, dump writes a replacement
  // character where it would otherwise throw.
  res.set_content(answer.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kJson);
}

std::optional<std::string> Header(const httplib::Request& req, const char* name) {
  if (!req.has_header(name)) return std::nullopt;
  return req.get_header_value(name);
}

RequestFacts FactsOf(const httplib::Request& req) {
  RequestFacts facts;
  facts.method = req.method;
  // Counted because get_header_value gives only the first, and a second Host or Content-Length
  // would go unnoticed.
  facts.hosts = req.get_header_value_count("Host");
  facts.content_lengths = req.get_header_value_count("Content-Length");
  facts.host = Header(req, "Host").value_or("");
  facts.token = req.has_param("token") ? req.get_param_value("token") : "";
  facts.origin = Header(req, "Origin");
  facts.fetch_site = Header(req, "Sec-Fetch-Site");
  facts.content_type = Header(req, "Content-Type");
  return facts;
}

const char* RefusalText(int status) {
  switch (status) {
    case 400:
      return "bad request\n";
    case 415:
      return "a change is sent as application/json\n";
    default:
      return "forbidden\n";
  }
}

}  // namespace

// routes_ is declared before gate_, so it is built first and destroyed after it; the workers reach
// it through this. The session is held by reference and must outlive the server.
LiveServer::LiveServer(LiveSession& session, std::string token, ServeLimits limits)
    : session_(session),
      token_(std::move(token)),
      limits_(limits),
      routes_(std::make_unique<LiveRoutes>()),
      gate_(std::make_unique<ConnectionGate>(
          limits_, [this](httplib::Stream& stream) { routes_->AnswerOne(stream); })) {
  Route();
}

// A std::thread destroyed while joinable ends the program, so the serving thread is joined here if
// Stop was not called.
LiveServer::~LiveServer() {
  Stop();
}

void LiveServer::Route() {
  httplib::Server& server = *routes_;
  server.set_payload_max_length(limits_.max_body);
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // port_ is read at each request, not captured by value: Route runs in the constructor, when it
    // is still 0.
    const int refused = RequestRefusal(FactsOf(req), ServeKeys{token_, port_});
    if (refused == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = refused;
    res.set_content(RefusalText(refused), "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_post_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // The token travels in the address: no cache keeps a page or an answer, and no link on a
    // report page passes the address on.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    // Only the live page shows a run's page, in a frame of its own; nothing else is framed.
    const bool framed_by_the_page = req.path == "/page";
    res.set_header("Content-Security-Policy",
                   framed_by_the_page ? "frame-ancestors 'self'" : "frame-ancestors 'none'");
    res.set_header("X-Frame-Options", framed_by_the_page ? "SAMEORIGIN" : "DENY");
  });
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
    // An id such as 7x gets the same 404 as an unknown run, through the null owner of an empty
    // Served.
    Serve(id ? session_.Page(*id) : LivePages::Served{}, kHtml, res);
  });
  // The same page's data alone, for a player that shows it without loading again.
  server.Get("/data", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::uint64_t> id = RunId(req);
    Serve(id ? session_.Data(*id) : LivePages::Served{}, kJson, res);
  });
}

bool LiveServer::Start(int port) {
  if (port == 0) {
    port_ = routes_->bind_to_any_port(kLoopback);
    if (port_ <= 0) return false;
  } else {
    if (!routes_->bind_to_port(kLoopback, port)) return false;
    port_ = port;
  }
  thread_ = std::thread([this, listener = routes_->Listener()] { gate_->Run(listener); });
  return true;
}

std::string LiveServer::Address() const {
  return "http://" + std::string(kLoopback) + ":" + std::to_string(port_) + "/?token=" + token_;
}

// The join comes before ForgetListener: until Run returns, workers may still be writing pages,
// which needs the listener named. A second call, as from the destructor, finds no joinable thread
// and returns.
void LiveServer::Stop() {
  if (!thread_.joinable()) return;
  gate_->Stop();
  thread_.join();
  routes_->ForgetListener();
}

// Needs no Start and runs on the caller's thread. Empty input gives an empty answer and a head cut
// short gives 408; after a whole head, AnswerOne reads the bytes again from the first.
std::string LiveServer::AnswerBytes(std::string_view bytes) {
  std::size_t end = 0;
  switch (ScanHead(bytes, limits_.head, end)) {
    case HeadState::kTooLarge:
      return HeadRefusal(431);
    case HeadState::kMalformed:
      return HeadRefusal(400);
    case HeadState::kIncomplete:
      return bytes.empty() ? std::string() : HeadRefusal(408);
    case HeadState::kComplete:
      break;
  }
  BytesStream stream(bytes);
  routes_->AnswerOne(stream);
  return stream.Written();
}

}  // namespace sandbox
