#pragma once
// Outputs are checked before the run, so a long run does not end in "cannot write".

#include <initializer_list>
#include <string>

namespace sandbox {

// True when path can be created or written; an existing file keeps its bytes, and a file made
// only to find out is removed again.
bool CanWriteFile(const std::string& path);

// An output to be written, and what to call it in an error.
struct NamedOutput {
  const std::string& path;
  const char* what;
};

// True when every output with a path can be written; otherwise error says which cannot.
bool OutputsCanBeWritten(std::initializer_list<NamedOutput> outputs, std::string& error);

}  // namespace sandbox
