/*
 * Sends hand-written bytes to a local server over one plain socket and picks a status or a header
 * out of the raw answer. The constructor opens the socket and the destructor closes it. Both
 * reading methods take bytes off the same stream, so what one has read the other no longer sees.
 * The two free functions work on answer text such as ReadAll returns.
 */
#include "raw_connection.h"

#include <algorithm>
#include <cctype>

namespace wpl::testing {

RawConnection::RawConnection(int port) {
  // The error is not kept: a failed connect leaves INVALID_SOCKET, which Connected() reports.
  httplib::Error error = httplib::Error::Success;
  sock_ = httplib::detail::create_client_socket("127.0.0.1", "", port, AF_INET, true, nullptr, 5, 0, 1, 0, 5,
                                                0, "", error);
}

RawConnection::~RawConnection() {
  if (sock_ == INVALID_SOCKET) return;
  httplib::detail::close_socket(sock_);
}

bool RawConnection::Send(const std::string& bytes) {
  std::size_t sent = 0;
  // One send may take only part of the bytes, so the rest is offered again from where it stopped.
  while (sent < bytes.size()) {
    const ssize_t n =
        httplib::detail::send_socket(sock_, bytes.data() + sent, bytes.size() - sent, CPPHTTPLIB_SEND_FLAGS);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RawConnection::ReadAll(std::chrono::milliseconds timeout) {
  std::string answer;
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    // Waits in slices of 100 ms, so a silent server still lets the loop check its deadline.
    if (httplib::detail::select_read(sock_, 0, 100000) <= 0) continue;
    char buffer[65536];
    const ssize_t n = httplib::detail::read_socket(sock_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (httplib::detail::select_read(sock_, 0, 50000) <= 0) continue;
    char buffer[4096];
    // Bytes that come before the close are read and dropped; a read error counts as closed too.
    if (httplib::detail::read_socket(sock_, buffer, sizeof buffer, 0) <= 0) return true;
  }
  return false;
}

int StatusOf(const std::string& answer) {
  if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.substr(9, 3).c_str());
}

std::string HeaderOf(const std::string& answer, const std::string& name) {
  const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  const std::string lowered = lower(head);
  const std::size_t at = lowered.find("\r\n" + lower(name) + ": ");
  if (at == std::string::npos) return "(none)";
  // Skips the CRLF, the name and the colon with its space. Lowercasing keeps the length, so a
  // place found in the lowered copy fits head, whose value keeps its case.
  const std::size_t begin = at + 4 + name.size();
  return head.substr(begin, head.find("\r\n", begin) - begin);
}

}  // namespace wpl::testing
