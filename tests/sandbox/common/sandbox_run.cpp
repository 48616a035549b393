/*
 * Runs the sandbox for the tests in two ways: in the test's own process through RunSandbox, with
 * string streams catching the output, or as the built program through the system's shell.
 * In-process runs start from BaseOptions, which a test then alters. Program runs all go through a
 * shell that first changes into the given folder and leaves out.txt and err.txt there, so a later
 * run in the same folder replaces them. SummaryFigure picks numbers out of the summary text that
 * either way yields.
 */
#include "sandbox_run.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "cli/child_command_line.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#endif

namespace wpl::testing {

sandbox::Options BaseOptions() {
  sandbox::Options options;
  options.run.plugin_path = WPL_PLUGIN_PATH;
  options.run.png_path.clear();
  return options;
}

sandbox::CommandLineOf WorkerCommandLine() {
  return [](const sandbox::RunRequest& run) { return sandbox::ChildCommandLine(run); };
}

SandboxResult RunInProcess(const sandbox::Options& options) {
  std::ostringstream out;
  std::ostringstream err;
  SandboxResult result;
  result.code = sandbox::RunSandbox(options, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

SandboxResult RunBuiltInWithEvents(const std::string& events_path) {
  sandbox::Options options = BaseOptions();
  options.run.events_path = events_path;
  options.run.events_draw = true;
  return RunInProcess(options);
}

int RunProgram(const std::string& folder, const std::string& arguments) {
  return RunProgramAt(WPL_SANDBOX_EXE, folder, arguments);
}

int RunProgramAt(const std::string& path, const std::string& folder, const std::string& arguments) {
#if defined(_WIN32)
  // Made absolute before the command changes folder, or a relative path would be looked up from
  // the new folder.
  const std::u8string program =
      std::filesystem::absolute(std::filesystem::u8path(path)).make_preferred().u8string();
  const std::string command = "cd /d \"" + folder + "\" && \"" + std::string(program.begin(), program.end()) +
                              "\" " + arguments + " >out.txt 2>err.txt";
  // Through the wide call: the narrow one would pass the arguments through the ANSI code page.
  const std::wstring wide = std::filesystem::u8path(command).wstring();
  return _wsystem(wide.c_str());
#else
  const std::string command = "cd '" + folder + "' && '" + path + "' " + arguments + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not the exit code: on Linux an exit with 2 comes back as 512,
  // which WEXITSTATUS turns into 2.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

#if !defined(_WIN32)
int RunProgramWithFileLimit(const std::string& folder, const std::string& arguments, int kilobytes) {
  // The limit is set in the shell started for this command, so it binds the program but not the
  // test process.
  const std::string command = "ulimit -f " + std::to_string(kilobytes) + " && cd '" + folder +
                              "' && '" WPL_SANDBOX_EXE "' " + arguments + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MakeNullDevice(const std::string& path) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
#endif

long long SummaryFigure(const std::string& summary, const std::string& label) {
  std::istringstream lines(summary);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(label + " ");
    if (at == std::string::npos) continue;
    // The search starts behind the label, so a digit within a label is not taken for its figure.
    const std::size_t digits = line.find_first_of("-0123456789", at + label.size());
    if (digits == std::string::npos) return -1;
    // A target's line, "6 hits for 80 damage, ...": its damage.
    std::smatch target;
    const std::string rest = line.substr(digits);
    if (std::regex_search(rest, target, std::regex("^[0-9]+ hits? for (-?[0-9]+) damage")))
      return std::stoll(target[1].str());
    return std::stoll(rest);
  }
  return -1;
}

std::string ExamplePath(const std::string& name) {
  return std::string(WPL_SOURCE_DIR) + "/examples/" + name;
}

}  // namespace wpl::testing
