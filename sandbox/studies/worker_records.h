#pragma once
// The records between a sweep and its workers, over pipes: a request is one run's time limit and
// argument vector, a reply that run's exit code, stdout and stderr. Every field is "<decimal
// length>:<bytes>", so any byte may be in an argument or an output.

#include <cstddef>
#include <string>
#include <vector>

namespace sandbox {

struct RunReply {
  int code = -1;  // the run's exit code; -1: it did not end normally
  std::string out;
  std::string err;
};

std::string RequestRecord(long long time_limit_ms, const std::vector<std::string>& args);
std::string ReplyRecord(const RunReply& reply);

// Records from one pipe, read in blocks. A reader that found no record stays at the end.
class RecordReader {
 public:
  explicit RecordReader(long long pipe) : pipe_(pipe) {}

  // False at the end of the stream, on a read error or on bytes that are no record.
  bool Request(long long& time_limit_ms, std::vector<std::string>& args);
  bool Reply(RunReply& reply);

 private:
  bool Field(std::string& field);
  bool Number(long long& number, long long low, long long high);
  bool Fill();

  long long pipe_;
  std::string buffer_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace sandbox
