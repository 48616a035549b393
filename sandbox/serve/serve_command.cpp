#include "serve/serve_command.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "../../host/process.h"
#include "cli/exit_codes.h"
#include "cli/messages.h"
#include "serve/live_runs.h"
#include "serve/live_server.h"
#include "serve/live_session.h"
#include "serve/serve_token.h"

namespace sandbox {
namespace {

constexpr std::chrono::seconds kRunTimeLimit{60};
constexpr std::chrono::milliseconds kInterruptPoll{100};

// A fresh folder for the runs' files, for this user alone; empty when none can be made.
std::filesystem::path MakeRunFolder() {
  std::random_device random;
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return {};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = temp / ("laser-sandbox-serve-" + std::to_string(random()));
    if (Platform_MakePrivateFolder(dir.string().c_str()) != 0) return dir;
  }
  return {};
}

// Removes the folder when the server is done, however it ends.
struct FolderRemover {
  std::filesystem::path dir;
  ~FolderRemover() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

int Serve(const Options& options, const std::string& program, std::ostream& out, std::ostream& err) {
  const FolderRemover folder{MakeRunFolder()};
  if (folder.dir.empty()) {
    WriteMessage(err, "cannot make a folder for the runs' files");
    return kExitFailure;
  }
  // From here Ctrl-C and SIGTERM end the runs' processes and are kept for the loop below.
  Platform_EndChildrenOnInterrupt(1);
  LiveRuns runs(options, program, folder.dir.string(), kRunTimeLimit);
  LiveSession session(runs);
  std::string error;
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
  // Ending the process inside Serve would skip its destructors and leave the folder behind.
  if (Platform_Interrupted() != 0) Platform_EndAsInterrupted();
  return code;
}

}  // namespace sandbox
