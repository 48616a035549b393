#pragma once
// The live page's HTTP server, on 127.0.0.1 only. A connection's head is judged first, against
// the limits; then a request with a second Host or Content-Length gets 400, one without this
// start's token, or whose Host is not the loopback address and port, gets 403, and a change
// from another origin or not sent as JSON is refused; none of them reaches a route. The routes
// answer from a LiveSession; the server serves on threads of its own until stopped.

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "serve/serve_limits.h"

namespace sandbox {

class ConnectionGate;
class LiveRoutes;
class LiveSession;

class LiveServer {
 public:
  LiveServer(LiveSession& session, std::string token, ServeLimits limits = {});
  ~LiveServer();
  LiveServer(const LiveServer&) = delete;
  LiveServer& operator=(const LiveServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port the system picks) and starts serving; false when the
  // port cannot be had.
  bool Start(int port);
  int Port() const { return port_; }
  // http://127.0.0.1:PORT/?token=TOKEN
  std::string Address() const;
  // Closes the port and waits for the requests being answered.
  void Stop();

  // The answer to the bytes of one connection that sends them and then nothing, as a socket
  // of the port would get it (the head not whole: as at the deadline).
  std::string AnswerBytes(std::string_view bytes);

 private:
  void Route();

  LiveSession& session_;
  const std::string token_;
  const ServeLimits limits_;
  int port_ = 0;
  std::unique_ptr<LiveRoutes> routes_;
  std::unique_ptr<ConnectionGate> gate_;
  std::thread thread_;
};

}  // namespace sandbox
