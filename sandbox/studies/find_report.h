#pragma once
// What --find prints when its search is done: the values found (or the best, and the goal that
// holds it back), each goal's worst margin and the runs it passed in, the runs it took, the --set
// line and the command that repeats the check.

#include <ostream>
#include <string>

#include "studies/find.h"

namespace sandbox {

// seeds as given ("1..10"; empty: the scene's seed); repeat the command line that runs the values
// found over them.
void WriteFindReport(std::ostream& out, const FindRequest& request, const FindResult& result,
                     const std::string& seeds, const std::string& repeat);

// "--set damage=36 --set deflects=2", each setting quoted where a shell needs it.
std::string SetLine(const std::vector<std::string>& settings);
// text as one word of a POSIX shell: as it is when it needs no quoting, else in single quotes.
std::string ShellWord(const std::string& text);

}  // namespace sandbox
