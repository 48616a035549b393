#pragma once
// Runs the sandbox in-process against the built plug-in and keeps what it printed; the fixture
// of the sandbox's tests.

#include <string>

#include "../../common/host_fixture.h"
#include "cli/run_command.h"

namespace wpl::testing {

// A clean engine before and no tracked block after (HostTest), and a folder of its own.
class SandboxTest : public HostTest {
 protected:
  TempDir dir_;
};

struct SandboxResult {
  int code = -1;
  std::string out;
  std::string err;
};

// Options that use the built plug-in and write no picture unless asked.
sandbox::Options BaseOptions();
SandboxResult RunInProcess(const sandbox::Options& options);
// What the program asks its workers for a run: its command line.
sandbox::CommandLineOf WorkerCommandLine();
// The built-in run with its event log, draw calls included, written to events_path.
SandboxResult RunBuiltInWithEvents(const std::string& events_path);
// Runs the built program in folder with arguments (UTF-8), output to out.txt and err.txt there;
// its exit code, or -1 when it did not exit normally.
int RunProgram(const std::string& folder, const std::string& arguments);
// The same with the program at program (UTF-8) instead of the built one.
int RunProgramAt(const std::string& program, const std::string& folder, const std::string& arguments);
#if !defined(_WIN32)
// RunProgram with every file the program writes limited to kilobytes: a write past it kills the
// program (SIGXFSZ), as a full disk or a kill mid-write would stop it.
int RunProgramWithFileLimit(const std::string& folder, const std::string& arguments, int kilobytes);
// Makes a device node at path that behaves as the null device; false when this user may not.
bool MakeNullDevice(const std::string& path);
#endif

// The number after the first summary label of that name ("explosions", "peak entities"), or -1;
// for a target's name, the damage it took.
long long SummaryFigure(const std::string& summary, const std::string& label);

std::string ExamplePath(const std::string& name);

}  // namespace wpl::testing
