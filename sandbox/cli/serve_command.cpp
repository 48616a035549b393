/*
 * Sets up the live page's server, waits for an interrupt and takes everything down again. Serve
 * builds a chain in which the later parts rest on the earlier ones: folder, runs, session, server.
 * RunServe lets that chain be destroyed before it ends the program.
 */
#include "cli/serve_command.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "cli/child_command_line.h"
#include "cli/messages.h"
#include "os/process.h"
#include "serve/live_runs.h"
#include "serve/live_server.h"
#include "serve/live_session.h"
#include "serve/serve_token.h"
#include "studies/exit_codes.h"
#include "studies/private_folder.h"

namespace sandbox {
namespace {

constexpr std::chrono::seconds kRunTimeLimit{60};
constexpr std::chrono::milliseconds kInterruptPoll{100};

// Locals are destroyed in reverse order, so the folder goes last, after the runs that were given
// its path; keep it declared first.
int Serve(const Options& options, const std::string& program, std::ostream& out, std::ostream& err) {
  const PrivateFolder folder("laser-sandbox-serve-");
  if (folder.Path().empty()) {
    WriteMessage(err, "cannot make a folder for the runs' files");
    return kExitFailure;
  }
  // From here Ctrl-C and SIGTERM end the runs' processes and are kept for the loop below.
  Platform_EndChildrenOnInterrupt(1);
  const CommandLineOf command_line = [](const RunRequest& run) { return ChildCommandLine(run); };
  LiveRuns runs(options.run, command_line, program, folder.Path().string(), kRunTimeLimit);
  LiveSession session(runs);
  std::string error;
  // Loading comes before listening, so a failed load ends with its own code and no port opened.
  // Both failure exits from here on also turn the interrupt handling off again.
  if (const int code = session.Load(error); code != 0) {
    err << error;
    Platform_EndChildrenOnInterrupt(0);
    return code;
  }
  LiveServer server(session, NewServeToken());
  if (!server.Start(options.port)) {
    WriteMessage(err, "cannot listen on 127.0.0.1:" + std::to_string(options.port));
    Platform_EndChildrenOnInterrupt(0);
    return kExitFailure;
  }
  out << "serving the live page at " << server.Address() << "\n"
      << "open it in a browser on this machine; Ctrl-C ends the server" << std::endl;
  while (Platform_Interrupted() == 0) std::this_thread::sleep_for(kInterruptPoll);
  server.Stop();
  return kExitOk;
}

}  // namespace

int RunServe(const Options& options, const std::string& program, std::ostream& out, std::ostream& err) {
  const int code = Serve(options, program, out, err);  // its folder is gone once it returns
  if (Platform_Interrupted() != 0) Platform_EndAsInterrupted();
  return code;
}

}  // namespace sandbox
