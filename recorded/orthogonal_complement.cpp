/*
 * Both functions treat Ao as nFound contiguous columns of dimension values each;
 * extend_orthonormal_basis appends the new column at the end, so it becomes column nFound.
 */
#include "recorded/orthogonal_complement.h"

#include <cmath>
#include <numeric>

namespace eegscan {

void project_out(const std::vector<double>& Ao, int nFound, long dimension, double* y) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int j = 0; j < nFound; ++j) {
      // Column j starts at j * dimension, and Ao must hold at least nFound columns.
      const double* e = &Ao[j * dimension];
      double dot = 0.0;
      for (long i = 0; i < dimension; ++i) dot += e[i] * y[i];
      for (long i = 0; i < dimension; ++i) y[i] -= dot * e[i];
    }
  }
}

bool extend_orthonormal_basis(std::vector<double>& Ao, int nFound, long dimension,
                              std::vector<double> v) {
  const double start = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
  project_out(Ao, nFound, dimension, v.data());
  const double norm = std::sqrt(std::inner_product(v.begin(), v.end(), v.begin(), 0.0));
  // The negated test also rejects a NaN norm and a zero v, for which 0 > 0 fails.
  if (!(norm > 1e-12 * start)) return false;
  for (double& x : v) x /= norm;
  Ao.insert(Ao.end(), v.begin(), v.end());
  return true;
}

}  // namespace eegscan
