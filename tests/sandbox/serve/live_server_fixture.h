/*
 * Runs a real server over HTTP against a temporary copy of the example module, so a test sees what
 * a client would see. Start layers worker runs, a session over them and a server over the session;
 * Post, State and the other helpers then send requests to that server's port with the token added.
 * They need Start to have come first, since they read the port from the server it makes. Files and
 * the kept original bytes let a test check the disk without asking the server.
 */
#pragma once
// A live server on an ephemeral loopback port over a copy of the example module file, with its
// runs in worker processes, driven with httplib's client.

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "../../../sandbox/os/process.h"
#include "../common/sandbox_run.h"
#include "serve/live_runs.h"
#include "serve/live_server.h"
#include "serve/live_session.h"

namespace wpl::testing {

inline constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

class LiveServerTest : public SandboxTest {
 protected:
  void Start(std::chrono::milliseconds limit = std::chrono::seconds(60), sandbox::ServeLimits limits = {}) {
    module_ = dir_.File("laser.txt");
    original_ = ReadFileBytes(ExamplePath("laser.txt"));
    WriteFileBytes(module_, original_);
    sandbox::Options base = BaseOptions();
    base.run.module_path = module_;
    // Gives each run one goal, which tests read back as the single entry of figures.goals.
    base.run.expect = {"crate destroyed_by 2s"};
    if (!std::filesystem::exists(dir_.File("runs"))) {  // a second start keeps the first's
      ASSERT_NE(Platform_MakePrivateFolder(dir_.File("runs").c_str()), 0);
    }
    runs_ = std::make_unique<sandbox::LiveRuns>(base.run, WorkerCommandLine(), WPL_SANDBOX_EXE,
                                                dir_.File("runs"), limit);
    session_ = std::make_unique<sandbox::LiveSession>(*runs_);
    std::string error;
    ASSERT_EQ(session_->Load(error), 0) << error;
    server_ = std::make_unique<sandbox::LiveServer>(*session_, kToken, limits);
    // Port 0 lets the system pick a free port, so Port() is known only after this call.
    ASSERT_TRUE(server_->Start(0));
    ASSERT_GT(server_->Port(), 0);
  }

  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", server_->Port());
    // Twice the default run limit of 60 s, so a run that is ended at its limit still gets its
    // answer through.
    client.set_read_timeout(120, 0);
    return client;
  }
  std::string Path(const std::string& route, const std::string& token = kToken) const {
    return route + "?token=" + token;
  }
  nlohmann::json Post(const std::string& route, const std::string& body, int status = 200) const {
    const httplib::Result res = Client().Post(Path(route), body, "application/json");
    // No answer at all gives null JSON; a wrong status is only noted, and the body is still
    // parsed.
    if (!res) {
      ADD_FAILURE() << route << ": no answer";
      return nullptr;
    }
    EXPECT_EQ(res->status, status) << route << " " << body << ": " << res->body;
    return nlohmann::json::parse(res->body, nullptr, false);
  }
  nlohmann::json State() const {
    const httplib::Result res = Client().Get(Path("/state"));
    if (!res || res->status != 200) return nullptr;
    return nlohmann::json::parse(res->body, nullptr, false);
  }
  std::string ParamValue(const std::string& key) const {
    const nlohmann::json state = State();
    for (const nlohmann::json& param : state["params"])
      if (param["key"] == key) return param["value"];
    return "(none)";
  }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::string module_;
  std::string original_;
  // Destroyed from the bottom up: the server goes before the session it was built on, and the
  // session before its runs.
  std::unique_ptr<sandbox::LiveRuns> runs_;
  std::unique_ptr<sandbox::LiveSession> session_;
  std::unique_ptr<sandbox::LiveServer> server_;
};

}  // namespace wpl::testing
