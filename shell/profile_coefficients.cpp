#include "shell/profile_coefficients.h"

#include <cmath>

namespace eegscan {

std::vector<double> profile_coefficients(const ShellProfile& profile, int nTerms) {
  std::vector<double> kappa(nTerms + 1, 0.0);
  const std::size_t nShells = profile.fractions.size();
  for (int order = 1; order <= nTerms; ++order) {
    const double n = order;
    const double t = 2.0 * n + 1.0;
    // Inside the innermost shell the regular solution is r^n: y = sigma n.
    double y = profile.conductivities[0] * n;
    double amplitude = 1.0;
    for (std::size_t k = 1; k < nShells; ++k) {
      const double sigma = profile.conductivities[k];
      const double growth = std::pow(profile.fractions[k - 1] / profile.fractions[k], t);
      // The shares of r^n and r^-(n+1) in the potential at the inner radius
      // (potential 1), from the admittance carried across the interface.
      const double g = y / sigma;
      const double rising = (n + 1.0 + g) / t;
      const double falling = (n - g) / t;
      // At the outer radius, relative to the growth (R_out/R_in)^n that the
      // Wronskian cancels: the falling part has shrunk by the growth ratio.
      const double potential = rising + falling * growth;
      y = sigma * (n * rising - (n + 1.0) * falling * growth) / potential;
      amplitude *= potential;
    }
    kappa[order] = n * t / (y * amplitude);
  }
  return kappa;
}

}  // namespace eegscan
