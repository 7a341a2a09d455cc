/*
 * Minimises f with a simplex of n + 1 vertices kept in vertex and value. Each iteration re-sorts
 * the indices by value, stops on spread or budget, and otherwise replaces the worst vertex by a
 * reflected, expanded or contracted trial point. When none of those helps, it shrinks every vertex
 * towards the best. The result is the best vertex after the last sort.
 */
#include "recorded/nelder_mead.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eegscan {

NelderMeadResult nelder_mead(const std::function<double(const double*)>& f,
                             const std::vector<double>& x0, const std::vector<double>& steps,
                             double xTolerance, int maxEvaluations) {
  const int n = static_cast<int>(x0.size());
  // All vertices start as x0; vertex i + 1 is then moved by steps[i] along axis i only.
  std::vector<std::vector<double>> vertex(n + 1, x0);
  std::vector<double> value(n + 1);
  int evaluations = 0;
  auto evaluate = [&](const std::vector<double>& x) {
    ++evaluations;
    return f(x.data());
  };
  value[0] = evaluate(vertex[0]);
  for (int i = 0; i < n; ++i) {
    vertex[i + 1][i] += steps[i];
    value[i + 1] = evaluate(vertex[i + 1]);
  }
  std::vector<int> order(n + 1);
  std::vector<double> centroid(n), reflected(n), trial(n);
  auto along = [&](double t, std::vector<double>& out) {
    // centroid + t (centroid - worst)
    const std::vector<double>& worst = vertex[order[n]];
    for (int i = 0; i < n; ++i) out[i] = centroid[i] + t * (centroid[i] - worst[i]);
  };
  while (true) {
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps lower indices first among equal values, and +Inf vertices sort to the end.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return value[a] < value[b]; });
    const std::vector<double>& best = vertex[order[0]];
    double spread = 0.0;
    for (int k = 1; k <= n; ++k) {
      // spread is the largest per-axis distance of any vertex from the best one.
      for (int i = 0; i < n; ++i) spread = std::max(spread, std::fabs(vertex[order[k]][i] - best[i]));
    }
    // The budget is checked only here, so one iteration's calls (up to n + 2 with a shrink) can
    // carry the count past maxEvaluations.
    if (spread <= xTolerance || evaluations >= maxEvaluations) break;

    std::fill(centroid.begin(), centroid.end(), 0.0);
    for (int k = 0; k < n; ++k) {
      // The centroid averages every vertex except the worst, order[n].
      for (int i = 0; i < n; ++i) centroid[i] += vertex[order[k]][i] / n;
    }
    along(1.0, reflected);
    const double fr = evaluate(reflected);
    const int worst = order[n];
    // The reflection beat the best vertex, so an expansion twice as far is tried and the better of
    // the two is kept.
    if (fr < value[order[0]]) {
      along(2.0, trial);
      const double fe = evaluate(trial);
      if (fe < fr) {
        vertex[worst] = trial, value[worst] = fe;
      } else {
        vertex[worst] = reflected, value[worst] = fr;
      }
      continue;
    }
    // The reflection is better than the second-worst, so it is accepted without contracting.
    if (fr < value[order[n - 1]]) {
      vertex[worst] = reflected, value[worst] = fr;
      continue;
    }
    // Contraction: outside when the reflection beats the worst vertex,
    // inside otherwise; shrink towards the best when neither helps.
    const bool outside = fr < value[worst];
    along(outside ? 0.5 : -0.5, trial);
    const double fc = evaluate(trial);
    // An outside contraction must match or beat the reflection; an inside one must strictly beat
    // the worst vertex.
    if (outside ? fc <= fr : fc < value[worst]) {
      vertex[worst] = trial, value[worst] = fc;
      continue;
    }
    for (int k = 1; k <= n; ++k) {
      std::vector<double>& v = vertex[order[k]];
      // best aliases vertex[order[0]], which this loop never changes, so every vertex moves
      // halfway towards a fixed point.
      for (int i = 0; i < n; ++i) v[i] = best[i] + 0.5 * (v[i] - best[i]);
      value[order[k]] = evaluate(v);
    }
  }
  NelderMeadResult result;
  result.x = vertex[order[0]];
  result.value = value[order[0]];
  result.evaluations = evaluations;
  return result;
}

}  // namespace eegscan
