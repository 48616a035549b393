#pragma once
// What each laser parameter does, for a designer: its unit, kind, default, sensible range and the
// parameters it works with. The class's own listing (--print-params) stays the engine's.

#include <ostream>
#include <string>

class vexObjClass;

namespace sandbox {

// Describes every parameter of cls (a freshly made class: its values are the defaults), or only
// key. False, with the message in error, for a key that is no parameter.
bool DescribeParams(vexObjClass& cls, const std::string& key, std::ostream& out, std::string& error);

}  // namespace sandbox
