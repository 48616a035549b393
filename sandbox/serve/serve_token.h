#pragma once
// The live page's access token: drawn afresh at every start from the system's random source
// (128 bits as 32 hex digits), compared in a time that does not tell where two texts differ.

#include <string>
#include <string_view>

namespace sandbox {

std::string NewServeToken();
bool SameToken(std::string_view given, std::string_view token);

}  // namespace sandbox
