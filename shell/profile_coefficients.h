// profile_coefficients: the per-order coefficients of the potential on the
// outer sphere of a stack of concentric shells, for a current dipole in the
// innermost shell.
//
// With the head radius R, a source at eccentricity b = |r| / R (inside the
// innermost shell), its unit direction s and a sensor at angle g from it
// (unit tangent tau towards the sensor), the potential of a unit dipole p is
//   V = sum_n kappa[n] b^(n-1) (P_n(cos g) p.s + P_n^1(cos g)/n p.tau) / (4 pi R^2)
// (P_n^1 = sin g dP_n/dx). For one shell of conductivity sigma,
// kappa[n] = (2n + 1) / sigma; pemrick's c[n] are 0.2 kappa[n] of its profile.
//
// Built by the layer recursion of the solution regular at the centre: its
// admittance y = r sigma dPhi/dr / Phi is continuous across each interface
// and is carried outward shell by shell with the shell's growth ratio
// (r_inner / r_outer)^(2n+1), together with the product of the potential's
// bounded amplitude factors; the Wronskian of the two radial solutions then
// gives kappa[n] = n (2n + 1) / (y(R) * amplitude). Every quantity stays of
// order one, so any order and any number of shells work without overflow.
//
// Inputs:
//   profile  a usable profile (shell_profile_problem is empty)
//   nTerms   highest order (>= 1)
// Outputs:
//   nTerms + 1 values; entry n is kappa[n] in 1/(S/m), entry 0 is 0
#pragma once

#include <vector>

#include "shell/shell_profile.h"

namespace eegscan {

std::vector<double> profile_coefficients(const ShellProfile& profile, int nTerms);

}  // namespace eegscan
