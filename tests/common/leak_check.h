#pragma once
// Every test must leave the leak tracker as it found it; a test that means to keep
// blocks alive past its end says how many.

#include <cstddef>

namespace wpl::testing {
void AllowLeftoverBlocks(std::size_t count);
}
