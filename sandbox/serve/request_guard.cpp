#include "serve/request_guard.h"

#include "serve/serve_token.h"

namespace sandbox {

bool RequestAllowed(const std::string& host, const std::string& token, const ServeKeys& keys) {
  return host == "127.0.0.1:" + std::to_string(keys.port) && SameToken(token, keys.token);
}

}  // namespace sandbox
