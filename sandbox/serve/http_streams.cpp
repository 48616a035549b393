/*
 * Hands the HTTP library bytes already held in memory, goes on to the socket once a head is used
 * up, and collects written bytes in a string.
 */
#include "serve/http_streams.h"

#include <algorithm>
#include <cstring>

namespace sandbox {

ssize_t HeadThenSocket::read(char* ptr, size_t size) {
  if (at_ == head_.size()) return socket_.read(ptr, size);
  // A read stops at the head's end: with 10 bytes left, a 4096-byte request gets 10, and the next
  // goes to the socket.
  const std::size_t n = std::min(size, head_.size() - at_);
  std::memcpy(ptr, head_.data() + at_, n);
  at_ += n;
  return static_cast<ssize_t>(n);
}

ssize_t BytesStream::read(char* ptr, size_t size) {
  const std::size_t n = std::min(size, in_.size());
  if (n > 0) std::memcpy(ptr, in_.data(), n);
  in_.remove_prefix(n);
  return static_cast<ssize_t>(n);
}

ssize_t BytesStream::write(const char* ptr, size_t size) {
  out_.append(ptr, size);
  return static_cast<ssize_t>(size);
}

void BytesStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  ip = "127.0.0.1";
  port = 1;
}

void BytesStream::get_local_ip_and_port(std::string& ip, int& port) const {
  ip = "127.0.0.1";
  port = 2;
}

}  // namespace sandbox
