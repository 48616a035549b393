#pragma once
// --find: the values of the varied parameters that pass every goal on every seed with the
// smallest change from the module file, searched by NLopt (studies/find_search.h) over runs on
// the run pool, a point's seeds at once. The same arguments give the same search and answer,
// whatever the number of workers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/diagnostics.h"
#include "run/outcome.h"
#include "studies/find_space.h"
#include "studies/run_pool.h"

namespace sandbox {

struct FindRequest {
  FindSpace space;
  std::vector<std::uint32_t> seeds;  // empty: each run keeps its scene's seed
  std::size_t budget = 0;            // the most runs
  PoolSettings pool;                 // without cancel
  bool progress = false;             // runs done and the best so far on stderr
  // A run's arguments for the settings of a point and a seed (null: the scene's own).
  std::function<std::vector<std::string>(const std::vector<std::string>& settings, const std::uint32_t* seed)>
      arguments;
};

// A goal over a point's runs.
struct GoalStanding {
  std::string text;
  std::size_t passed = 0;  // runs it passed in
  double worst_margin = 0;
  // How far it fell short: over the runs, the mean of each failed run's margin over the goal's
  // scale, plus a little for each run failed; 0 when it passed in all.
  double shortfall = 0;
};

struct FoundPoint {
  std::vector<double> values;  // each range's, as run
  std::vector<std::string> settings;
  double change = 0;
  std::vector<GoalStanding> goals;  // in the goals' order, judged by the runs (scene's goals first)
  std::size_t runs = 0;             // the first seed's alone, or every seed's once it passed there
  bool passed = false;              // every goal in every run of every seed
  double shortfall = 0;             // how far it is from passing; 0 when it passed
};

struct FindResult {
  Outcome outcome;                     // Done when the search was made, whether values passed or not
  std::optional<FoundPoint> best;      // passing with the smallest change, else the nearest to passing
  std::size_t runs = 0;                // runs made
  std::size_t points = 0;              // points run
  std::size_t runs_to_first_pass = 0;  // runs made when values first passed; 0: none passed
  std::size_t seeds = 1;               // seeds of a point
};

// Interrupted, the outcome is Failed with no message (Platform_Interrupted tells).
FindResult Find(const FindRequest& request, Diagnostics& diagnostics);

}  // namespace sandbox
