#pragma once
// Whether a request may reach the live page: it carries this start's token and names the
// loopback address and the server's port as its host. A page of another site whose name was made
// to resolve to 127.0.0.1 sends its own name as the host, and is turned away.

#include <string>

namespace sandbox {

struct ServeKeys {
  std::string token;
  int port = 0;
};

// host: the Host header as sent (empty when missing); token: the request's token, as given.
bool RequestAllowed(const std::string& host, const std::string& token, const ServeKeys& keys);

}  // namespace sandbox
