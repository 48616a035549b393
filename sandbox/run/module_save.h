#pragma once
// --save-module's save: the old file backed up, then the class's parameters saved over it. The
// plug-in takes paths in the system's ANSI code page, so a name with no form there is saved by
// the class to a fresh temporary file of a plain name beside it, which the sandbox then backs up
// around and renames into place itself.

#include <string>

class vexObjClass;

namespace sandbox {

// Saves cls's module file at path (UTF-8), the old file first backed up, after the checks that
// refuse a target. False with the whole message in error, the old file as it was; else backup is
// the old file's copy, empty when there was none.
bool SaveModuleFile(vexObjClass& cls, const std::string& path, std::string& backup, std::string& error);

}  // namespace sandbox
