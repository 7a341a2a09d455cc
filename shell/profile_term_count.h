// profile_series_table and profile_term_count: how many orders of a
// profile's series a source needs.
//
// The truncation error of the series after N orders is measured against the
// largest potential the source's unit dipole makes anywhere on the outer
// sphere, the radial sum S = sum_n kappa[n] b^(n-1) (the potential above a
// radial dipole). N is the fewest orders whose remaining radial terms sum to
// at most kProfileTruncation * S. The tangential terms are bounded by the
// same terms times sqrt((n + 1) / n) <= sqrt(2), so the error of every lead
// field entry is below 1e-10 of that peak.
//
// The terms fall as about n b^n, so N grows as 1 / log(1/b), close to
// N = 28 / log(1/b) whatever the shells: 15 orders at b = 0.16, 31 at 0.4,
// 62 at 0.64, 128 at 0.8, 272 at 0.9, 2,857 at 0.99 (measured,
// docs/heads.md).
//
// profile_series_table
//   Inputs:  profile (usable), largest eccentricity bMax in [0, 1)
//   Outputs: kappa[0 .. nTerms] (profile_coefficients) with nTerms such
//            that the orders beyond it are negligible (below 1e-3 of the
//            tolerance) at bMax and so at every smaller b
//   Errors:  EegscanError tooLarge when more than kProfileMaxTerms orders
//            would be needed (a source within about 1e-5 of the surface of
//            a one-shell head)
// profile_term_count
//   Inputs:  the table, b in [0, bMax]
//   Outputs: N in 1 .. nTerms
#pragma once

#include <vector>

#include "shell/shell_profile.h"

namespace eegscan {

constexpr double kProfileTruncation = 1e-11;
constexpr int kProfileMaxTerms = 1 << 20;

std::vector<double> profile_series_table(const ShellProfile& profile, double bMax);

int profile_term_count(const std::vector<double>& kappa, double b);

}  // namespace eegscan
