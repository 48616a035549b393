// The DLL's own exit list. The DLL is linked without the C runtime's start-up, which would keep
// one; the C runtime's number formatting registers a clean-up here (deleting the critical
// sections it makes on first use). The entry runs the list at process detach, so nothing the
// DLL made outlives it. A fixed table: registering allocates nothing.

#include "exit_list.h"

#include <cstdlib>

namespace {

using ExitFunction = void(__cdecl*)();
constexpr int kExitFunctions = 8;
ExitFunction g_exit_functions[kExitFunctions];
int g_exit_count = 0;

}  // namespace

extern "C" int __cdecl atexit(void(__cdecl* function)()) {
  if (function == nullptr || g_exit_count == kExitFunctions) return -1;
  g_exit_functions[g_exit_count++] = function;
  return 0;
}

void RunExitList() {
  while (g_exit_count > 0) g_exit_functions[--g_exit_count]();
}
