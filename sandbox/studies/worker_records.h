#pragma once
// The records between a sweep or the live page and their workers, over pipes: a request is one
// run's time limit and argument vector (the command line a user would type for it); a reply is
// what the run answered: its exit code, stdout and stderr as a process of its own would have written them,
// and beside them what its caller reads (figures, goals, the class's parameters, a save's backup). Every
// field is "<decimal length>:<bytes>", so any byte may be in an argument or an output; one field list
// (ReplyFields) is walked by the writer and the reader.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "formats/describe.h"
#include "records/goal_verdict.h"
#include "run/run_figures.h"
#include "run/run_request.h"

namespace sandbox {

struct RunReply {
  int code = -1;  // the run's exit code; -1: it did not end normally
  std::string out;
  std::string err;
  std::optional<RunFigures> figures;  // a run whose frames ran
  std::vector<GoalVerdict> goals;     // judged when the frames ran
  std::vector<ParamFacts> params;     // a listing of the class's parameters (--print-params)
  std::string backup;                 // the old module file's backup of a save; empty: none
};

// The command line a user would type for a run, without the program's name: what a worker is
// asked.
using CommandLineOf = std::function<std::vector<std::string>(const RunRequest& run)>;

std::string RequestRecord(long long time_limit_ms, const std::vector<std::string>& args);
std::string ReplyRecord(const RunReply& reply);

// Records from one pipe, read in blocks, or from a text already read. A reader that found no
// record stays at the end.
class RecordReader {
 public:
  explicit RecordReader(long long pipe) : pipe_(pipe) {}
  static RecordReader FromText(std::string text);

  // False at the end of the stream, on a read error or on bytes that are no record.
  bool Request(long long& time_limit_ms, std::vector<std::string>& args);
  bool Reply(RunReply& reply);

  // For the field list's walk.
  bool Field(std::string& field);
  bool Number(long long& number, long long low, long long high);

 private:
  bool Fill();

  long long pipe_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace sandbox
