// dipole_uncertainty: the covariance of each refined dipole's position.
//
// position_covariance_from_curvature: the inverse of the Fisher information
// of the dipoles' positions and orientations in the model Y = A(x, q) M + E
// (working space), with E white Gaussian noise of variance sigma^2,
// independent over samples, and the time courses M profiled out. That is
// the Gauss-Newton curvature of the least-squares misfit of all dipoles at
// once divided by sigma^2:
//   F(a, b) = (P D_a)' (P D_b) (M M')(j(a), j(b)) / sigma^2
// D_a the derivative of dipole j(a)'s lead field g = G(x) q along one of its
// coordinates (central differences of step h) or its orientation (G u, u
// the two unit vectors normal to q), P the projector on the complement of
// all g. sigma^2 is the residual variance |Y - A M|^2 / (dimension nSamples
// - nDipoles (nSamples + 5)). The position block of F^-1 is returned: the
// bound an efficient estimator attains, which a refined RAP/TRAP-MUSIC
// dipole approaches when the model holds (measured in docs/refinement.md).
//
// bootstrap_position_covariance: the sample covariance of the positions
// refined again, from the reported ones, on nDraws resamplings of the
// samples (columns of the data, drawn with replacement by a 64-bit Mersenne
// twister seeded with `seed`), each with its own signal subspace of the
// same dimension (each resampling made working data as the scan's were:
// scaled, and centred when `centre` is set). Assumes samples that are
// exchangeable (independent noise,
// no order), makes no assumption on the noise's distribution.
//
// Outputs: 9 values per dipole (3 x 3 column-major, the head's unit
//   squared); NaN when a dipole is not refined or the information is
//   singular. Calling thread; the bootstrap calls interruption_point()
//   between draws.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "recorded/continuous_lead_field.h"
#include "recorded/data_subspace.h"
#include "recorded/rap_music.h"

namespace eegscan {

// The working data may be kept or made block by block (working_data with
// keepSamples false): the residual reads them in sample order either way
// (the same doubles).
std::vector<double> position_covariance_from_curvature(ContinuousLeadField& field,
                                                       const RapResult& result,
                                                       const WorkingData& working,
                                                       const MatrixView& grid);

std::vector<double> bootstrap_position_covariance(ContinuousLeadField& field,
                                                  const RapResult& result, const MatrixView& data,
                                                  bool centre, int signalDimension, bool truncated,
                                                  const MatrixView& grid, int nDraws,
                                                  unsigned long seed);

// The semi-axes of the 95 % ellipsoid of a 3 x 3 covariance (column-major):
// one per row of axes (3 x 3 column-major), longest first, each
// sqrt(chi2inv(0.95, 3) lambda) times its unit eigenvector. NaN in, NaN out.
void ellipsoid_semi_axes(const double* covariance, double* axes);

}  // namespace eegscan
