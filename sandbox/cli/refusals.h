#pragma once
// Options that do not go together, in one table: a command line that gives any of them is refused
// before anything runs, with a message that names both options. And the one slip of an option's
// value that would otherwise be read as something else.

#include <string>
#include <vector>

namespace sandbox {

// The message for the first refusal that applies to the options given (by their long names,
// "--png"), without the program's prefix; empty when none does.
std::string FirstRefusal(const std::vector<std::string>& given);

// The message for a second setting written after one --set's value ("--set damage=40 deflects=2"),
// which would be read as the scene; empty when there is none. args are the command line's
// arguments after the program's name; exists tells a file that is there, which stays a scene.
std::string SettingSlip(const std::vector<std::string>& args, bool (*exists)(const std::string& path));

}  // namespace sandbox
