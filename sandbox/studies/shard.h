#pragma once
// A sweep split across machines: the K-th of N parts runs its share of the sweep's runs and
// writes what they answered into a part file, marked with a digest of what the sweep was asked
// and read; the parts, joined, give the table one machine would have made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "studies/sweep_table.h"
#include "studies/worker_records.h"

namespace sandbox {

struct ShardOf {
  std::size_t index = 0;  // from 1
  std::size_t count = 0;
};

// "K/N", 1 <= K <= N; false with error otherwise.
bool ParseShard(const std::string& text, ShardOf& shard, std::string& error);
// The runs of the part, as [first, last) of the sweep's runs in order: the runs are dealt out in
// blocks, the first parts one larger when they do not divide evenly.
void ShardRuns(const ShardOf& shard, std::size_t total, std::size_t& first, std::size_t& last);

// The digest of what decides a sweep's table: each item is one input (a file's bytes, a setting,
// the seeds, a sweep), in order. 16 hex digits.
std::string SweepDigest(const std::vector<std::string>& items);

struct PartRun {
  std::size_t index = 0;    // among the sweep's runs
  std::size_t variant = 0;  // in the sweep's order, before ranking
  RunReply reply;
};

struct SweepPart {
  std::string digest;
  ShardOf shard;
  std::size_t total = 0;  // the sweep's runs, in every part
  std::string rank;
  std::vector<std::vector<std::string>> variants;  // each variant's settings, in the sweep's order
  std::vector<PartRun> runs;                       // this part's, in order
  // For the sweep's page: its run as a command line, its goals and its seeds as given.
  std::vector<std::string> command;
  std::vector<std::string> goals;
  std::string seeds;
};

std::string PartText(const SweepPart& part);
// False on bytes that are no part.
bool ReadPart(const std::string& bytes, SweepPart& part);

// The parts at paths, checked to be every part of one sweep once, their runs in order into
// joined (whose shard is 1/1); false with an error naming the file otherwise.
bool JoinParts(const std::vector<std::string>& paths, SweepPart& joined, std::string& error);

// A run's figures and goals into its variant.
void AddReply(VariantRuns& variant, const RunReply& reply);

}  // namespace sandbox
