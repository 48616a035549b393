#pragma once
// The search of --find, by NLopt's derivative-free COBYLA (constrained optimisation by linear
// approximations): the smallest objective over the unit cube with every constraint at 0 or
// below. The caller keeps what it learns of each point; the search only drives.

#include <cstddef>
#include <functional>
#include <vector>

namespace sandbox {

struct SearchProblem {
  std::vector<double> start;  // in the unit cube
  std::size_t constraints = 0;
  std::function<double(const std::vector<double>& u)> objective;
  // Each constraint's value at u (0 or below: met). False ends the search (its budget spent,
  // interrupted, a run failed).
  std::function<bool(const std::vector<double>& u, std::vector<double>& values)> constrain;
  int max_evaluations = 1000;
  double first_step = 0.5;  // of each side of the cube
};

// Runs the search to its end: converged, its evaluations spent or ended by constrain.
void Search(const SearchProblem& problem);

}  // namespace sandbox
