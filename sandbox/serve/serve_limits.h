#pragma once
// What the live server lets one connection and all of them hold, set as local development
// servers set theirs: a browser on this machine never comes near them.

#include <chrono>
#include <cstddef>

#include "serve/request_head.h"

namespace sandbox {

struct ServeLimits {
  HeadLimits head;
  std::chrono::milliseconds head_deadline{10000};  // for a head to come whole, from the accept
  std::size_t max_connections = 128;               // waiting for their heads or being answered
  std::size_t max_body = 1 << 20;                  // settings for every parameter fit many times over
  std::size_t workers = 0;                         // threads that answer requests; 0: the HTTP library's
};

}  // namespace sandbox
