#pragma once
// The known key a mistyped one was most likely meant to be, for "did you mean" hints.

#include <string>
#include <vector>

namespace sandbox {

// The closest of known by edits (letters added, dropped, changed or swapped; case ignored), or
// empty when none is close enough to be a typing mistake.
std::string NearestKey(const std::string& key, const std::vector<std::string>& known);

// "; did you mean "key"?", or empty when nearest is empty.
std::string DidYouMean(const std::string& nearest);

}  // namespace sandbox
