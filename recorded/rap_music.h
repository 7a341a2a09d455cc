// rap_music: recursively applied and projected MUSIC (Mosher and Leahy 1999)
// and its truncated form (Makela, Stenroos, Sarvas and Ilmoniemi 2018).
//
// With Us the signal subspace of the working data (its first signalDimension
// eigenvectors) and A the working-space lead fields of the dipoles found so
// far, step i projects lead fields and Us on the complement of span(A) (P),
// and picks the grid point whose projected lead field span(P L) has the
// largest subspace correlation with the projected signal subspace: the
// largest singular value between orthonormal bases of the two. RAP keeps all
// directions of P Us; TRAP keeps its first signalDimension - i + 1 left
// singular vectors. Directions of P L whose singular value is below 1e-6 of
// the largest are dropped (a lead field nearly inside span(A) must not
// correlate through rounding). The orientation is the unit moment whose
// projected lead field attains the correlation, largest component positive.
//
// Then every found dipole's referenced lead field (electrode space) is fitted
// jointly to the data by least squares in the working space (ordinary least
// squares on the referenced data without a noise covariance, generalised least
// squares with one), and the explained variance of the referenced data is
// 1 - |Y - A M|^2 / |Y|^2 (Frobenius norms, electrode space). Y is the data
// as the working data hold them (centred when they are); the moments are in
// the data's unit whatever scale the working data were moved to.
//
// Inputs:
//   source        the lead fields (working space, the data's)
//   space         the working space, with the data's reference
//   data          the working data (working_data: scaled, maybe centred);
//                 the fit reads the caller's data (electrodeData) through the
//                 working space's transform, never the working samples, and
//                 the explained variance without a noise covariance comes
//                 from the subspace's eigen-decomposition
//   nSources      dipoles to find (1 .. signalDimension)
//   subspace      the working data's signal subspace (data_subspace)
//   truncated     TRAP instead of RAP
//   refinement    null: the dipoles are grid points. Otherwise each dipole
//                 found on the grid is moved to the nearby position of
//                 largest correlation (refine_dipole) before the next step
//                 projects it away, and the moments are fitted at the
//                 refined positions.
// Outputs: the dipoles in the order found. All cores for the grid passes,
//   Ctrl-C between blocks; throws EegscanError. Passes after the first read
//   the first pass's decompositions from memory when the whole grid's fit
//   in 1 GB and a quarter of the memory the process may use (8 (3
//   dimension + 12) bytes per point); otherwise every pass computes them
//   anew, block by block.
#pragma once

#include <vector>

#include "head/reference.h"
#include "recorded/continuous_lead_field.h"
#include "recorded/data_subspace.h"
#include "recorded/lead_field_source.h"
#include "recorded/working_space.h"
#include "scan/signal_subspace.h"

namespace eegscan {

struct RapDipole {
  long gridIndex = -1;     // 0-based: the grid point found (refinement's start)
  bool refined = false;    // position is between grid points
  double position[3] = {0.0, 0.0, 0.0};  // when refined
  double orientation[3] = {0.0, 0.0, 0.0};
  double correlation = 0.0;
};

struct RapResult {
  std::vector<RapDipole> dipoles;
  std::vector<double> leadFields;  // nElectrodes x nDipoles, referenced
  std::vector<double> moments;     // nDipoles x nSamples
  double explainedVariance = 0.0;
};

// The lead field between grid points that refinement needs.
struct RapRefinement {
  ContinuousLeadField* field = nullptr;
  MatrixView grid;  // nPoints x 3, the source's points
};

RapResult rap_music(LeadFieldSource& source, const WorkingSpace& space, const WorkingData& data,
                    const SignalSubspace& subspace, int nSources, bool truncated,
                    const RapRefinement* refinement = nullptr);

}  // namespace eegscan
