#include "serve/request_head.h"

namespace sandbox {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// How many lines the bytes end.
std::size_t Lines(std::string_view bytes) {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find(kLineEnd); at != std::string_view::npos; at = bytes.find(kLineEnd, at + 2))
    ++lines;
  return lines;
}

}  // namespace

HeadState ScanHead(std::string_view bytes, const HeadLimits& limits, std::size_t& end) {
  // An empty line ends the head; only a CR LF pair ends a line, as the HTTP library reads them.
  const std::string_view within = bytes.substr(0, limits.max_bytes);
  const std::size_t empty = within.find("\r\n\r\n");
  const std::string_view head = empty == std::string_view::npos ? within : within.substr(0, empty + 2);
  const std::size_t lines = Lines(head);
  if (lines > limits.max_fields + 1) return HeadState::kTooLarge;  // the request line and the fields
  if (empty == std::string_view::npos)
    return bytes.size() >= limits.max_bytes ? HeadState::kTooLarge : HeadState::kIncomplete;
  end = empty + 4;
  // A NUL would end a field's text early where it is read as a C string ("Host: 127.0.0.1:P\0x").
  if (head.find('\0') != std::string_view::npos) return HeadState::kMalformed;
  return HeadState::kComplete;
}

std::string HeadRefusal(int status) {
  const std::string line = status == 431   ? "431 Request Header Fields Too Large"
                           : status == 400 ? "400 Bad Request"
                                           : "408 Request Timeout";
  return "HTTP/1.1 " + line + "\r\nConnection: close\r\nContent-Length: 0\r\nCache-Control: no-store\r\n\r\n";
}

}  // namespace sandbox
