// Windows programs that link the laser's code themselves (the test programs) fill the
// reciprocal square root tables as they start; the DLL fills them in its entry.

#include "fast_math.h"

namespace {

const struct RSqrtTableStart {
  RSqrtTableStart() { BuildRSqrtTable(); }
} g_rsqrt_table_start;

}  // namespace
