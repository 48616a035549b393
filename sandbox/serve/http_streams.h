#pragma once
// The byte streams the HTTP library reads a request from and writes its answer to: a
// connection's socket after the head the gate has already read from it, and bytes in memory
// (the tests and the fuzz target answer requests without a socket).

#include <httplib.h>

#include <string>
#include <string_view>

namespace sandbox {

// The head first, then whatever the socket's stream gives.
class HeadThenSocket : public httplib::Stream {
 public:
  HeadThenSocket(std::string head, httplib::Stream& socket) : head_(std::move(head)), socket_(socket) {}

  bool is_readable() const override { return at_ < head_.size() || socket_.is_readable(); }
  bool is_writable() const override { return socket_.is_writable(); }
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override { return socket_.write(ptr, size); }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    socket_.get_remote_ip_and_port(ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    socket_.get_local_ip_and_port(ip, port);
  }
  socket_t socket() const override { return socket_.socket(); }

 private:
  const std::string head_;
  std::size_t at_ = 0;
  httplib::Stream& socket_;
};

// Reads the given bytes, then the end; keeps what is written.
class BytesStream : public httplib::Stream {
 public:
  explicit BytesStream(std::string_view in) : in_(in) {}

  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  socket_t socket() const override { return INVALID_SOCKET; }

  const std::string& Written() const { return out_; }

 private:
  std::string_view in_;
  std::string out_;
};

}  // namespace sandbox
