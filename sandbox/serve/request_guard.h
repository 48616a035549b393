#pragma once
// Whether a request may reach the live page: it carries this start's token and names the
// loopback address and the server's port as its host. A page of another site whose name was made
// to resolve to 127.0.0.1 sends its own name as the host, and is turned away. A request that
// changes anything must also come from the page's own origin, as JSON: a form or a script of
// another site cannot send that without asking first, and it is never told yes.

#include <cstddef>
#include <optional>
#include <string>

namespace sandbox {

struct ServeKeys {
  std::string token;
  int port = 0;
};

// host: the Host header as sent (empty when missing); token: the request's token, as given.
bool RequestAllowed(const std::string& host, const std::string& token, const ServeKeys& keys);

// What the guard reads of a request; the optional fields are empty when the header is not sent.
struct RequestFacts {
  std::string method;
  std::size_t hosts = 0;            // how many Host headers
  std::size_t content_lengths = 0;  // how many Content-Length headers
  std::string host;                 // the first
  std::string token;
  std::optional<std::string> origin;
  std::optional<std::string> fetch_site;  // Sec-Fetch-Site
  std::optional<std::string> content_type;
};

// 0 when the request may reach its route, else the status it is refused with: 400 for a head
// that two parts of a chain could read apart (a second Host or Content-Length), 403 without
// the token and the host or from another origin, 415 for a change not sent as JSON.
int RequestRefusal(const RequestFacts& request, const ServeKeys& keys);

// "http://127.0.0.1:PORT", the origin the live page is served from.
std::string PageOrigin(int port);

}  // namespace sandbox
