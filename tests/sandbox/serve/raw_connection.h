#pragma once
// A connection to a loopback port that sends bytes as they are given, for requests no HTTP
// client would send (two Host headers, a head that never ends) and for connections that hold
// the server's attention without asking anything.

#include <httplib.h>

#include <chrono>
#include <string>

namespace wpl::testing {

class RawConnection {
 public:
  explicit RawConnection(int port);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return sock_ != INVALID_SOCKET; }
  bool Send(const std::string& bytes);
  // Everything the server sends until it closes the connection, or until timeout.
  std::string ReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Whether the server has closed the connection, waiting up to timeout for it.
  bool ClosedWithin(std::chrono::milliseconds timeout);

 private:
  socket_t sock_ = INVALID_SOCKET;
};

// The status of an answer's status line, or 0 when there is none.
int StatusOf(const std::string& answer);
// The value of a header of the answer's head, or "(none)".
std::string HeaderOf(const std::string& answer, const std::string& name);

}  // namespace wpl::testing
