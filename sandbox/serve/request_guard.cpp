#include "serve/request_guard.h"

#include <algorithm>
#include <cctype>

#include "serve/serve_token.h"

namespace sandbox {
namespace {

// The media type of a Content-Type, without its parameters, in lower case.
std::string MediaType(std::string text) {
  text = text.substr(0, text.find(';'));
  const std::size_t last = text.find_last_not_of(" \t");
  text.erase(last == std::string::npos ? 0 : last + 1);
  text.erase(0, std::min(text.size(), text.find_first_not_of(" \t")));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string PageOrigin(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

bool RequestAllowed(const std::string& host, const std::string& token, const ServeKeys& keys) {
  return host == "127.0.0.1:" + std::to_string(keys.port) && SameToken(token, keys.token);
}

int RequestRefusal(const RequestFacts& request, const ServeKeys& keys) {
  if (request.hosts > 1 || request.content_lengths > 1) return 400;
  if (!RequestAllowed(request.host, request.token, keys)) return 403;
  if (request.method == "GET" || request.method == "HEAD") return 0;
  // A browser names the origin of every request that may change something; other clients
  // send neither header.
  if (request.origin && *request.origin != PageOrigin(keys.port)) return 403;
  if (request.fetch_site && *request.fetch_site != "same-origin") return 403;
  if (!request.content_type || MediaType(*request.content_type) != "application/json") return 415;
  return 0;
}

}  // namespace sandbox
