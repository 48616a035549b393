#pragma once
// The head of a request (its request line and header fields, up to the empty line) as it comes in
// on a connection, judged before the request reaches the HTTP library: how many fields and bytes
// it may have, and the short answers a connection gets when its head is refused.

#include <cstddef>
#include <string>
#include <string_view>

namespace sandbox {

// A browser's head is well under 2 KiB and 20 fields.
struct HeadLimits {
  std::size_t max_bytes = 16 * 1024;  // the request line and the fields, with their line ends
  std::size_t max_fields = 100;
};

enum class HeadState {
  kIncomplete,  // no empty line yet, and within the limits so far
  kComplete,    // end: just past the empty line
  kTooLarge,    // past a limit, whether it has ended or not
  kMalformed,   // whole, but holding a NUL byte, which no field's text may hold
};

// Judges the bytes a connection has sent so far.
HeadState ScanHead(std::string_view bytes, const HeadLimits& limits, std::size_t& end);

// The whole answer to a head that is refused before it reaches a route: 431 (too large), 408
// (not whole in time) or 400 (malformed), closing the connection.
std::string HeadRefusal(int status);

}  // namespace sandbox
