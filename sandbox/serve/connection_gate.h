#pragma once
// The live server's connections from their accept to a whole head. One thread waits on all of
// them at once, so a connection that sends slowly or not at all holds none of the threads that
// answer requests: a head must come whole within the deadline and the head limits, or the
// connection gets 408 or 431 and is closed. The connections in all (waiting for their heads or
// being answered) are capped; at the cap a new one takes the place of the oldest still waiting
// for its head. A whole head goes with its connection to a worker thread, for one request.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "serve/serve_limits.h"

namespace sandbox {

class ConnectionGate {
 public:
  // answer: on a worker, with the connection's stream from its head on; it writes the answer.
  using Answer = std::function<void(httplib::Stream&)>;
  ConnectionGate(const ServeLimits& limits, Answer answer);
  ~ConnectionGate();
  ConnectionGate(const ConnectionGate&) = delete;
  ConnectionGate& operator=(const ConnectionGate&) = delete;

  // Serves the listening socket, which it then owns, until Stop; closes it and every connection
  // and waits for the requests being answered before it returns.
  void Run(socket_t listener);
  // From another thread: Run returns soon after.
  void Stop() { stopping_ = true; }

 private:
  struct Waiting;
  void HandOver(socket_t sock, std::string head);

  const ServeLimits limits_;
  const Answer answer_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> open_{0};  // connections accepted and not yet closed
  std::unique_ptr<httplib::ThreadPool> workers_;
};

}  // namespace sandbox
