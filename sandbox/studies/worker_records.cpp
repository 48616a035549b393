/*
 * Turns requests and replies into records and back, a record being a mark and then fields written
 * as length, colon and bytes, so that a field may hold any bytes without escaping. A reply's
 * fields are listed once, in ReplyFields, which FieldWriter and FieldReader both walk, so the two
 * directions keep the same order. RecordReader takes the fields out of a buffer that it refills
 * from the pipe. A malformed field sets ended_, after which the pipe is not read again, because
 * the start of the next record can no longer be told.
 */
#include "studies/worker_records.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <concepts>
#include <limits>

#include "os/process.h"

namespace sandbox {
namespace {

// Far above any run's output; a length past it is no record.
constexpr long long kMaxField = 1LL << 30;
// Enough for kMaxField, 1073741824, and few enough that the length cannot overflow 64 bits before
// it is compared with that limit.
constexpr std::size_t kMaxDigits = 10;
constexpr std::size_t kBlock = 64 * 1024;
constexpr long long kMaxArguments = 1 << 20;
constexpr long long kMaxTimeLimit = 1'000'000'000'000;  // milliseconds: far above any sweep's
constexpr const char* kRequestMark = "request";
constexpr const char* kReplyMark = "reply";
constexpr std::size_t kNumberChars = 32;  // the shortest text of any double fits
// Checked before a list is allocated, so a wrong count cannot ask for unbounded memory.
constexpr long long kMaxItems = 1 << 20;

// "seed" becomes "4:seed" and an empty field "0:".
void AppendField(std::string& record, const std::string& field) {
  record.append(std::to_string(field.size())).append(":").append(field);
}

}  // namespace

// A limit of 5000 with the arguments "a" and "bc" gives "7:request4:50001:21:a2:bc". The count
// goes before the arguments because the reader sizes its vector from it.
std::string RequestRecord(long long time_limit_ms, const std::vector<std::string>& args) {
  std::string record;
  AppendField(record, kRequestMark);
  AppendField(record, std::to_string(time_limit_ms));
  AppendField(record, std::to_string(args.size()));
  for (const std::string& arg : args) AppendField(record, arg);
  return record;
}

namespace {

// Writes a walk's fields into a record.
class FieldWriter {
 public:
  // Returns true, as the other writing overloads do, so that the && chains in ReplyFields run on
  // to their last field.
  bool Field(const std::string& text) {
    AppendField(record_, text);
    return true;
  }
  // The explicit std::string matters: a bare literal would convert to bool and call this overload
  // again without end.
  bool Field(bool flag) { return Field(std::string(flag ? "1" : "0")); }
  template <std::integral T>
  bool Field(T number) {
    return Field(std::to_string(number));
  }
  bool Field(TargetRole role) { return Field(static_cast<int>(role)); }
  bool Field(double number) {  // the shortest text that reads back as the same double
    char text[kNumberChars];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, number);
    return Field(std::string(text, end.ptr));
  }
  // A flag goes first, then the value if there is one; List likewise puts its count first.
  template <typename T>
  bool Maybe(const std::optional<T>& value, const auto& walk) {
    Field(value.has_value());
    return !value || walk(*this, *value);
  }
  template <typename Item>
  bool List(const std::vector<Item>& items, const auto& walk) {
    Field(items.size());
    for (const Item& item : items) walk(*this, item);
    return true;
  }
  std::string Take() { return std::move(record_); }

 private:
  std::string record_;
};

// Reads a walk's fields from a record; false from the first field that is missing or malformed.
class FieldReader {
 public:
  explicit FieldReader(RecordReader& reader) : reader_(reader) {}
  bool Field(std::string& text) { return reader_.Field(text); }
  bool Field(bool& flag) {
    long long number = 0;
    if (!reader_.Number(number, 0, 1)) return false;
    flag = number != 0;
    return true;
  }
  template <std::integral T>
  bool Field(T& number) {
    long long read = 0;
    // The range is that of T, so the cast below loses nothing: an 8-bit unsigned field takes 0 to
    // 255. For an unsigned 64-bit type the top is LLONG_MAX, as Number works in long long.
    if (!reader_.Number(
            read, static_cast<long long>(std::numeric_limits<T>::min()),
            static_cast<long long>(std::min<unsigned long long>(std::numeric_limits<T>::max(), LLONG_MAX))))
      return false;
    number = static_cast<T>(read);
    return true;
  }
  bool Field(TargetRole& role) {
    long long number = 0;
    // Takes kFoe as the lowest role and kNeutral as the highest; a role added outside them needs
    // this range widened.
    if (!reader_.Number(number, static_cast<long long>(TargetRole::kFoe),
                        static_cast<long long>(TargetRole::kNeutral)))
      return false;
    role = static_cast<TargetRole>(number);
    return true;
  }
  bool Field(double& number) {
    std::string text;
    if (!reader_.Field(text)) return false;
    const std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used: "1.5x" stops at the x and is refused.
    return end.ec == std::errc() && end.ptr == text.data() + text.size();
  }
  template <typename T>
  bool Maybe(std::optional<T>& value, const auto& walk) {
    bool present = false;
    if (!Field(present)) return false;
    if (!present) {
      // Clears what a reused object held before.
      value.reset();
      return true;
    }
    return walk(*this, value.emplace());
  }
  template <typename Item>
  bool List(std::vector<Item>& items, const auto& walk) {
    long long count = 0;
    if (!reader_.Number(count, 0, kMaxItems)) return false;
    items.assign(static_cast<std::size_t>(count), {});
    for (Item& item : items) {
      if (!walk(*this, item)) return false;
    }
    return true;
  }

 private:
  RecordReader& reader_;
};

// The one list of a reply's fields, after its mark; Io is the writer or the reader, Reply const
// for the writer.
template <typename Io, typename Reply>
bool ReplyFields(Io& io, Reply& reply) {
  const auto target = [](auto& each, auto& t) {
    return each.Field(t.name) && each.List(t.values, [](auto& one, auto& v) { return one.Field(v); }) &&
           each.Maybe(t.destroyed_at, [](auto& one, auto& seconds) { return one.Field(seconds); }) &&
           each.Field(t.role);
  };
  const auto figures = [&](auto& each, auto& f) {
    return each.Field(f.seed) && each.List(f.values, [](auto& one, auto& v) { return one.Field(v); }) &&
           each.List(f.targets, target);
  };
  const auto goal = [](auto& each, auto& g) {
    return each.Field(g.text) && each.Field(g.pass) &&
           each.Maybe(g.value, [](auto& one, auto& v) { return one.Field(v); }) && each.Field(g.measured) &&
           each.Field(g.seed) && each.Field(g.cause) && each.Field(g.margin);
  };
  const auto bounds = [](auto& each, auto& b) { return each.Field(b.low) && each.Field(b.high); };
  const auto param = [&](auto& each, auto& p) {
    return each.Field(p.key) && each.Field(p.value) && each.Field(p.kind) && each.Field(p.unit) &&
           each.Maybe(p.bounds, bounds) && each.Field(p.range);
  };
  // This order is the record's format, and && keeps it from left to right. When reading, the first
  // bad field stops the walk and leaves the reply partly filled.
  return io.Field(reply.code) && io.Field(reply.out) && io.Field(reply.err) &&
         io.Maybe(reply.figures, figures) && io.List(reply.goals, goal) && io.List(reply.params, param) &&
         io.Field(reply.backup);
}

}  // namespace

std::string ReplyRecord(const RunReply& reply) {
  FieldWriter writer;
  // Without std::string the const char* would pick the bool overload and write "1:1" in place of
  // the mark.
  writer.Field(std::string(kReplyMark));
  ReplyFields(writer, reply);
  return writer.Take();
}

RecordReader RecordReader::FromText(std::string text) {
  // The pipe 0 is only a placeholder: with ended_ set, Fill returns before it reads.
  RecordReader reader(0);
  reader.buffer_ = std::move(text);
  reader.ended_ = true;  // nothing more to read than the text
  return reader;
}

// Drops the bytes already taken, then appends at most one block. This moves the buffer's contents
// and resets at_, so no position may be kept across a call. An end and a read error both set
// ended_.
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
    // A colon with no digit before it falls through to the next test and is refused.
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
  // The bytes may come over several reads. The difference is worked out anew each time because
  // Fill changes both the size and at_.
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
  // Text that is no number or overflows makes stoll throw and leaves used at 0; "12x" gives 2 of 3
  // characters and fails too. On false, number may already hold the refused value.
  if (used == 0 || used != text.size() || number < low || number > high) {
    ended_ = true;
    return false;
  }
  return true;
}

bool RecordReader::Request(long long& time_limit_ms, std::vector<std::string>& args) {
  std::string mark;
  long long count = 0;
  // An end between two requests also comes out as false here, so the caller sees no difference
  // between that and a wrong mark.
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
  FieldReader fields(*this);
  // The mark is read first, so a record of the other kind is refused before reply is touched.
  if (!Field(mark) || mark != kReplyMark || !ReplyFields(fields, reply)) {
    ended_ = true;
    return false;
  }
  return true;
}

}  // namespace sandbox
