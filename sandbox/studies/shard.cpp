/*
 * Divides a sweep's runs among numbered parts, writes a part with its results as text, and joins
 * the parts' files into one whole again. PartText and ReadPart are the two ends of one format and
 * must keep the same order of records. ShardRuns decides which runs belong to a part, and
 * JoinParts asks it again to check that each file holds exactly those.
 */
#include "studies/shard.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "formats/file_bytes.h"
#include "formats/saved_game.h"
#include "run/goals.h"

namespace sandbox {
namespace {

constexpr const char* kPartMark = "laser-sandbox sweep part";
constexpr const char* kPartVersion = "1";
constexpr std::size_t kMaxShards = 1'000'000;

// The whole text must be digits: "12x" stops before its end and a number too large for size_t
// gives an error code, so both are refused. number may already be overwritten when this returns
// false.
bool Whole(const std::string& text, std::size_t& number) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size();
}

// A list of texts in the records' field format: its count, then each as "<length>:<bytes>".
std::string ListRecord(const std::vector<std::string>& items) {
  // {"ab", "c"} becomes 1:22:ab1:c, the count 2 first and then the two texts. As lengths go ahead
  // of the bytes, a text may itself hold colons or newlines.
  std::string record;
  const auto append = [&record](const std::string& field) {
    record.append(std::to_string(field.size())).append(":").append(field);
  };
  append(std::to_string(items.size()));
  for (const std::string& item : items) append(item);
  return record;
}

// At most `most` texts: a count past what the bytes could hold is no list.
bool ReadList(RecordReader& reader, std::vector<std::string>& items, std::size_t most) {
  std::string field;
  std::size_t count = 0;
  // The count is checked before the assign, so a damaged one cannot ask for a huge allocation.
  if (!reader.Field(field) || !Whole(field, count) || count > most) return false;
  items.assign(count, {});
  for (std::string& item : items) {
    if (!reader.Field(item)) return false;
  }
  return true;
}

std::string Described(const SweepPart& part) {
  return "part " + std::to_string(part.shard.index) + " of " + std::to_string(part.shard.count);
}

}  // namespace

bool ParseShard(const std::string& text, ShardOf& shard, std::string& error) {
  const std::size_t slash = text.find('/');
  // The tests run left to right: both numbers are read before they are compared. "1/2/3" is split
  // at its first slash and refused, since "2/3" is not a whole number.
  if (slash == std::string::npos || !Whole(text.substr(0, slash), shard.index) ||
      !Whole(text.substr(slash + 1), shard.count) || shard.index < 1 || shard.index > shard.count ||
      shard.count > kMaxShards) {
    error = "--shard " + text +
            ": expected K/N, the K-th of N parts (1 <= K <= N <= " + std::to_string(kMaxShards) + ")";
    return false;
  }
  return true;
}

// Gives the half-open range [first, last) of run indexes. The shard must have passed the checks on
// K and N, as a count of 0 would divide by zero. 10 runs in 4 parts have size 2 and more 2, giving
// 0-3, 3-6, 6-8 and 8-10. With fewer runs than parts, the last parts are empty.
void ShardRuns(const ShardOf& shard, std::size_t total, std::size_t& first, std::size_t& last) {
  const std::size_t k = shard.index - 1;
  const std::size_t size = total / shard.count;
  const std::size_t more = total % shard.count;  // the first `more` parts take one run more
  first = k * size + std::min(k, more);
  last = first + size + (k < more ? 1 : 0);
}

// Hashing the record rather than the joined texts keeps {"ab", "c"} and {"a", "bc"} apart. The
// buffer takes 16 zero-padded hex digits and the terminating null.
std::string SweepDigest(const std::vector<std::string>& items) {
  const std::string record = ListRecord(items);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx",
                static_cast<unsigned long long>(Fnv1a64(record.data(), record.size())));
  return hex;
}

std::string PartText(const SweepPart& part) {
  std::string text = std::string(kPartMark) + "\n";
  // ReadPart picks these eight fields by position, and needs the counts of variants and runs to
  // know how many records follow. A change here has to be made there too.
  text += ListRecord({kPartVersion, part.digest, std::to_string(part.shard.index),
                      std::to_string(part.shard.count), std::to_string(part.total), part.rank,
                      std::to_string(part.variants.size()), std::to_string(part.runs.size())});
  for (const std::vector<std::string>& settings : part.variants) text += ListRecord(settings);
  text += ListRecord(part.command) + ListRecord(part.goals) + ListRecord({part.seeds});
  for (const PartRun& run : part.runs) {
    text += ListRecord({std::to_string(run.index), std::to_string(run.variant)});
    text += ReplyRecord(run.reply);
  }
  return text;
}

// part is filled while reading, so after false it may be half filled and is not to be used.
bool ReadPart(const std::string& bytes, SweepPart& part) {
  const std::string mark = std::string(kPartMark) + "\n";
  if (bytes.compare(0, mark.size(), mark) != 0) return false;
  RecordReader reader = RecordReader::FromText(bytes.substr(mark.size()));
  const std::size_t most = bytes.size();
  std::vector<std::string> head;
  std::size_t variants = 0;
  std::size_t runs = 0;
  // The size of head is tested before its fields are indexed, and the version before the rest is
  // interpreted.
  if (!ReadList(reader, head, most) || head.size() != 8 || head[0] != kPartVersion ||
      !Whole(head[2], part.shard.index) || !Whole(head[3], part.shard.count) || !Whole(head[4], part.total) ||
      !Whole(head[6], variants) || !Whole(head[7], runs) || part.shard.index < 1 ||
      part.shard.index > part.shard.count || runs > part.total ||
      // each variant and run takes bytes of its own: a count past them is a damaged part
      variants > bytes.size() || runs > bytes.size()) {
    return false;
  }
  part.digest = head[1];
  part.rank = head[5];
  part.variants.assign(variants, {});
  for (std::vector<std::string>& settings : part.variants) {
    if (!ReadList(reader, settings, most)) return false;
  }
  std::vector<std::string> seeds;
  if (!ReadList(reader, part.command, most) || !ReadList(reader, part.goals, most) ||
      !ReadList(reader, seeds, most) || seeds.size() != 1)
    return false;
  part.seeds = seeds[0];
  part.runs.assign(runs, {});
  for (PartRun& run : part.runs) {
    std::vector<std::string> where;
    // A run must point at a variant that was read and carry figures, because AddReply dereferences
    // them without a test.
    if (!ReadList(reader, where, most) || where.size() != 2 || !Whole(where[0], run.index) ||
        !Whole(where[1], run.variant) || run.index >= part.total || run.variant >= variants ||
        !reader.Reply(run.reply) || !run.reply.figures) {
      return false;
    }
  }
  std::string more;
  return !reader.Field(more);  // nothing after the last run
}

bool JoinParts(const std::vector<std::string>& paths, SweepPart& joined, std::string& error) {
  std::map<std::size_t, std::string> files;  // each part's file, by its number
  // Ordered by index, so the joined runs come out in the sweep's order whatever the order of
  // paths.
  std::map<std::size_t, PartRun> runs;       // by their index among the sweep's runs
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const std::string& path = paths[p];
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error)) {
      error = "--merge " + path + ": " + error;
      return false;
    }
    SweepPart part;
    if (!ReadPart(bytes, part)) {
      error = "--merge " + path + ": not a part of a sweep (made by --shard K/N FILE), or damaged";
      return false;
    }
    if (p == 0) {
      // The first file sets what the others are compared with, and its command, goals and seeds
      // are the ones kept. Its runs are cleared here because they go through the map below like
      // those of every other file.
      joined = part;
      joined.runs.clear();
    } else if (part.digest != joined.digest || part.total != joined.total ||
               part.variants != joined.variants || part.rank != joined.rank) {
      error = "--merge " + path + ": a part of another sweep than " + paths[0] + " (digest " + part.digest +
              ", not " + joined.digest + ")";
      return false;
    } else if (part.shard.count != joined.shard.count) {
      error = "--merge " + path + ": " + Described(part) + ", but " + paths[0] + " is " + Described(joined);
      return false;
    }
    // emplace leaves an existing entry alone, so at still names the file that brought this part
    // first.
    if (const auto [at, added] = files.emplace(part.shard.index, path); !added) {
      error = "--merge " + path + ": " + Described(part) + " again (also in " + at->second + ")";
      return false;
    }
    std::size_t first = 0;
    std::size_t last = 0;
    ShardRuns(part.shard, part.total, first, last);
    for (PartRun& run : part.runs) {
      // Part 2 of 4 of 10 runs may bring indexes 3, 4 and 5 only, each once. With the count
      // checked after the loop, this proves that none of its runs is missing.
      if (run.index < first || run.index >= last || runs.count(run.index) != 0) {
        error = "--merge " + path + ": its runs are not those of " + Described(part) + ", or damaged";
        return false;
      }
      runs.emplace(run.index, std::move(run));
    }
    // Moving the runs out has left the vector's size as it was, so it can still be counted.
    if (part.runs.size() != last - first) {
      error = "--merge " + path + ": " + Described(part) + " holds " + std::to_string(part.runs.size()) +
              " of its " + std::to_string(last - first) + " runs";
      return false;
    }
  }
  for (std::size_t k = 1; k <= joined.shard.count; ++k) {
    if (files.count(k) == 0) {
      error = "--merge: part " + std::to_string(k) + " of " + std::to_string(joined.shard.count) +
              " is missing (given: " + std::to_string(files.size()) + " of them)";
      return false;
    }
  }
  for (auto& [index, run] : runs) joined.runs.push_back(std::move(run));
  // All runs are present by now, so the result is part 1 of 1, for which ShardRuns gives the full
  // range.
  joined.shard = {1, 1};
  return true;
}

// reply.figures must be set. passed and verdicts grow together, and only for a reply with goals,
// so they can be shorter than runs.
void AddReply(VariantRuns& variant, const RunReply& reply) {
  variant.runs.push_back(*reply.figures);
  if (reply.goals.empty()) return;
  variant.passed.push_back(AllPassed(reply.goals));
  variant.verdicts.push_back(reply.goals);
}

}  // namespace sandbox
