#include "studies/worker_records.h"

#include <climits>

#include "os/process.h"

namespace sandbox {
namespace {

// Far above any run's output; a length past it is no record.
constexpr long long kMaxField = 1LL << 30;
constexpr std::size_t kMaxDigits = 10;
constexpr std::size_t kBlock = 64 * 1024;
constexpr long long kMaxArguments = 1 << 20;
constexpr long long kMaxTimeLimit = 1'000'000'000'000;  // milliseconds: far above any sweep's
constexpr const char* kRequestMark = "request";
constexpr const char* kReplyMark = "reply";

void AppendField(std::string& record, const std::string& field) {
  record.append(std::to_string(field.size())).append(":").append(field);
}

}  // namespace

std::string RequestRecord(long long time_limit_ms, const std::vector<std::string>& args) {
  std::string record;
  AppendField(record, kRequestMark);
  AppendField(record, std::to_string(time_limit_ms));
  AppendField(record, std::to_string(args.size()));
  for (const std::string& arg : args) AppendField(record, arg);
  return record;
}

std::string ReplyRecord(const RunReply& reply) {
  std::string record;
  AppendField(record, kReplyMark);
  AppendField(record, std::to_string(reply.code));
  AppendField(record, reply.out);
  AppendField(record, reply.err);
  return record;
}

bool RecordReader::Fill() {
  if (ended_) return false;
  if (at_ > 0) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  const std::size_t had = buffer_.size();
  buffer_.resize(had + kBlock);
  const long long got = Platform_ReadPipe(pipe_, buffer_.data() + had, kBlock);
  buffer_.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
  ended_ = got <= 0;
  return got > 0;
}

bool RecordReader::Field(std::string& field) {
  std::size_t length = 0;
  std::size_t digits = 0;
  for (;;) {
    if (at_ == buffer_.size() && !Fill()) return false;
    const char c = buffer_[at_++];
    if (c == ':' && digits > 0) break;
    if (c < '0' || c > '9' || ++digits > kMaxDigits) {
      ended_ = true;
      return false;
    }
    length = length * 10 + static_cast<std::size_t>(c - '0');
  }
  if (length > static_cast<std::size_t>(kMaxField)) {
    ended_ = true;
    return false;
  }
  while (buffer_.size() - at_ < length) {
    if (!Fill()) return false;
  }
  field.assign(buffer_, at_, length);
  at_ += length;
  return true;
}

bool RecordReader::Number(long long& number, long long low, long long high) {
  std::string text;
  if (!Field(text)) return false;
  std::size_t used = 0;
  try {
    number = std::stoll(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || number < low || number > high) {
    ended_ = true;
    return false;
  }
  return true;
}

bool RecordReader::Request(long long& time_limit_ms, std::vector<std::string>& args) {
  std::string mark;
  long long count = 0;
  if (!Field(mark) || mark != kRequestMark || !Number(time_limit_ms, 1, kMaxTimeLimit) ||
      !Number(count, 0, kMaxArguments)) {
    ended_ = true;
    return false;
  }
  args.assign(static_cast<std::size_t>(count), {});
  for (std::string& arg : args) {
    if (!Field(arg)) return false;
  }
  return true;
}

bool RecordReader::Reply(RunReply& reply) {
  std::string mark;
  long long code = 0;
  if (!Field(mark) || mark != kReplyMark || !Number(code, INT_MIN, INT_MAX)) {
    ended_ = true;
    return false;
  }
  reply.code = static_cast<int>(code);
  return Field(reply.out) && Field(reply.err);
}

}  // namespace sandbox
