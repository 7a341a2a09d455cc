// refine_dipole: a dipole of RAP/TRAP-MUSIC moved from its grid point to the
// nearby position of largest subspace correlation, with the lead field
// computed at any point (ContinuousLeadField).
//
// The criterion is the one the grid pass maximises: the largest singular
// value between an orthonormal basis of span(P G(x)) and the projected
// signal basis, G(x) the dimension x 3 working-space lead field at x and P
// the projector on the complement of the found dipoles' lead fields (Ao).
// The orientation is maximised in closed form at each x, so the search is
// over the three coordinates only, by Nelder-Mead (nelder_mead.h), inside
// the head's innermost compartment and within 1.5 grid spacings of the
// start (so it cannot run to another source's peak).
//
// Inputs:
//   field        the lead field at any point
//   start        the grid point (head's frame and unit), inside the
//                innermost compartment; otherwise the dipole stays there
//   spacing      the grid's spacing about start (grid_spacing_at)
//   basis        dimension x nBasis orthonormal, orthogonal to Ao
//   Ao           dimension x nFound orthonormal
//   firstStep    the first simplex's size in spacings: half a spacing spans
//                the cell about a grid point; a dipole already refined
//                needs less
// Outputs: position, unit orientation (largest component positive),
//   correlation (never below the start's) and the number of lead fields
//   computed. Calling thread only; throws what head_lead_field throws.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "recorded/continuous_lead_field.h"

namespace eegscan {

struct RefinedDipole {
  double position[3] = {0.0, 0.0, 0.0};
  double orientation[3] = {0.0, 0.0, 0.0};
  double correlation = 0.0;
  int evaluations = 0;
};

RefinedDipole refine_dipole(ContinuousLeadField& field, const double* start, double spacing,
                            const std::vector<double>& basis, int nBasis,
                            const std::vector<double>& Ao, int nFound, double firstStep = 0.5);

// The subspace correlation of P G (G dimension x 3, column-major) with the
// orthonormal basis; the orientation that attains it goes to orientation
// (zero when P G vanishes; NaN for a G holding NaN or Inf). Directions of
// P G with a singular value below 1e-6 of the largest are dropped, as in
// the grid pass.
double projected_correlation(const double* G, long dimension, const std::vector<double>& basis,
                             int nBasis, const std::vector<double>& Ao, int nFound,
                             double* orientation);

// An orthonormal basis (dimension x kept) of P X, X dimension x count: its
// left singular vectors above 1e-10 of the largest singular value, at most
// keep of them (RAP keeps all, TRAP fewer at each step).
std::vector<double> projected_signal_basis(const double* X, int count, const std::vector<double>& Ao,
                                           int nFound, long dimension, int keep, int* kept);

// polish_dipoles: RAP/TRAP-MUSIC refines dipole i with dipoles 1 .. i-1
// projected away and the later ones still in the signal subspace; this
// refines every refined dipole again from where it is, with all the others
// projected away (the signal basis truncated to nSignal - nDipoles + 1 for
// TRAP), twice round, updating position, orientation and correlation.
// Dipoles that are not refined stay and are projected away as they are.
// Us: dimension x nSignal, the signal subspace.
struct RapDipole;
void polish_dipoles(ContinuousLeadField& field, const std::vector<double>& Us, int nSignal,
                    bool truncated, const MatrixView& grid, std::vector<RapDipole>& dipoles);

// The distance from grid point `index` to its nearest other grid point
// (the grid's spacing there); 0 for a grid of one point.
double grid_spacing_at(const MatrixView& grid, long index);

}  // namespace eegscan
