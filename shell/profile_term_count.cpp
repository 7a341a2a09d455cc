#include "shell/profile_term_count.h"

#include <cmath>

#include "common/error_kind.h"
#include "shell/profile_coefficients.h"

namespace eegscan {

namespace {

// Whether the orders beyond the table are negligible at b: kappa[n] grows
// at most linearly from the last entries on, so the tail after the last
// term t is below t * b / (1 - b)^2.
bool table_suffices(const std::vector<double>& kappa, double b) {
  const int nTerms = static_cast<int>(kappa.size()) - 1;
  double sum = 0.0, term = 0.0, power = 1.0;
  for (int n = 1; n <= nTerms; ++n) {
    term = kappa[n] * power;
    sum += term;
    power *= b;
  }
  const double tail = term * b / ((1.0 - b) * (1.0 - b));
  return tail <= 1e-3 * kProfileTruncation * sum;
}

}  // namespace

std::vector<double> profile_series_table(const ShellProfile& profile, double bMax) {
  int nTerms = 64;
  for (;;) {
    std::vector<double> kappa = profile_coefficients(profile, nTerms);
    if (table_suffices(kappa, bMax)) return kappa;
    if (nTerms >= kProfileMaxTerms) {
      throw EegscanError(ErrorKind::tooLarge,
                         "a source at " + std::to_string(bMax) +
                             " of the head radius needs more than " +
                             std::to_string(kProfileMaxTerms) +
                             " orders of the series: keep sources further from the shell");
    }
    nTerms *= 2;
  }
}

int profile_term_count(const std::vector<double>& kappa, double b) {
  const int nTerms = static_cast<int>(kappa.size()) - 1;
  if (b == 0.0) return 1;
  std::vector<double> terms(nTerms + 1);
  double sum = 0.0, power = 1.0;
  for (int n = 1; n <= nTerms; ++n) {
    terms[n] = kappa[n] * power;
    sum += terms[n];
    power *= b;
  }
  // Add terms from the far end until they would exceed the tolerance.
  const double allowed = kProfileTruncation * sum;
  double tail = 0.0;
  int count = nTerms;
  while (count > 1 && tail + terms[count] <= allowed) {
    tail += terms[count];
    --count;
  }
  return count;
}

}  // namespace eegscan
