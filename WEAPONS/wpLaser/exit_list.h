#pragma once
// The DLL's own exit list (exit_list.cpp): functions given to atexit inside the DLL.

// Runs them in reverse order of registration, and empties the list.
void RunExitList();
