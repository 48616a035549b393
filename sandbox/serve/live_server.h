#pragma once
// The live page's HTTP server, on 127.0.0.1 only: a request without this start's token, or whose
// Host is not the loopback address and port, gets 403 and reaches no route. The routes answer
// from a LiveSession; the server serves on threads of its own until stopped.

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace sandbox {

class LiveSession;

class LiveServer {
 public:
  LiveServer(LiveSession& session, std::string token);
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

 private:
  void Route();

  LiveSession& session_;
  const std::string token_;
  int port_ = 0;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

}  // namespace sandbox
