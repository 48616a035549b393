/*
 * Drives NLopt over the problem through two C callbacks, which reach it by the Driven pointer they
 * get as data. The point NLopt ends on is dropped, because the problem's own functions were given
 * each point as it was tried.
 */
#include "studies/find_search.h"

#include <nlopt.h>

namespace sandbox {
namespace {

// The seed of NLopt's own random numbers, should its method use any: the same search each time.
constexpr unsigned long kSearchSeed = 20270105;

struct Driven {
  const SearchProblem* problem;
  nlopt_opt opt;
  std::vector<double> u;
  std::vector<double> values;
};

double Objective(unsigned n, const double* x, double*, void* data) {
  auto& driven = *static_cast<Driven*>(data);
  driven.u.assign(x, x + n);
  return driven.problem->objective(driven.u);
}

void Constraints(unsigned m, double* result, unsigned n, const double* x, double*, void* data) {
  auto& driven = *static_cast<Driven*>(data);
  driven.u.assign(x, x + n);
  // nlopt_force_stop only flags the stop, and result is still filled after it, so m zeros are put
  // in place first for a constrain that returns false without writing any.
  driven.values.assign(m, 0.0);
  if (!driven.problem->constrain(driven.u, driven.values)) nlopt_force_stop(driven.opt);
  for (unsigned i = 0; i < m; ++i) result[i] = driven.values[i];
}

}  // namespace

void Search(const SearchProblem& problem) {
  const auto n = static_cast<unsigned>(problem.start.size());
  nlopt_srand(kSearchSeed);
  nlopt_opt opt = nlopt_create(NLOPT_LN_COBYLA, n);
  if (opt == nullptr) return;
  Driven driven{&problem, opt, {}, {}};
  nlopt_set_lower_bounds1(opt, 0.0);
  nlopt_set_upper_bounds1(opt, 1.0);
  nlopt_set_min_objective(opt, Objective, &driven);
  const std::vector<double> tolerances(problem.constraints, 0.0);
  nlopt_add_inequality_mconstraint(opt, static_cast<unsigned>(problem.constraints), Constraints, &driven,
                                   tolerances.data());
  nlopt_set_initial_step1(opt, problem.first_step);
  // Converged once a step moves each coordinate by less than 0.0001 of its side.
  nlopt_set_xtol_abs1(opt, 1e-4);
  nlopt_set_maxeval(opt, problem.max_evaluations);
  std::vector<double> x = problem.start;
  double minimum = 0;
  nlopt_optimize(opt, x.data(), &minimum);
  nlopt_destroy(opt);
}

}  // namespace sandbox
