// music_map: the MUSIC values of every grid point of a lead-field source, for
// data in the working space, and the dipole orientation behind V1.
//
// V1 and V2 are music_metric's values. With MusicForm::noiseVectors they are
// computed from the same doubles as the grid scans when the working space is
// the identity: the signal subspace of the data (signal_subspace), the
// per-point decomposition (svdcmp, or the store's record) and music_metric.
// With MusicForm::signalSubspace they come from the signal vectors
// (music_metric_from_signal: O(dimension k) per point instead of
// O(dimension (dimension - k)); the noise vectors where the signal
// vectors are as many, and at the points where the subtraction cancels), equal
// to music_metric's to about 1e-12 relative. The orientation at a point is the unit
// moment q whose lead field L q lies closest to the signal subspace: with
// L = U diag(w) V' and a the eigenvector of music_metric's smallest
// eigenvalue (coordinates along the columns of U), q is V diag(1/w) a
// normalised, its largest component made positive (a dipole and its negative
// are the same MUSIC solution). A point whose lead field is zero (after the
// reference and whitening) has no sensitivity: V1 = V2 = 0 and orientation
// 0 there.
//
// Inputs:
//   source     the lead fields, in the working space of the data
//   subspace   the data's signal subspace (data_subspace)
//   form       which of the two equal measures
// Outputs (nPoints each, written by point; the caller owns them):
//   V1, V2        the two values (V2 may be nullptr)
//   orientation   nPoints x 3 view, one unit moment per row (an empty view,
//                 data nullptr, when not wanted)
// All cores; Ctrl-C between blocks; throws EegscanError(numeric) for a lead field
// holding NaN or Inf, EegscanError(badInput) when the lead field is zero at
// every point, EegscanError(interrupted) on a stop.
#pragma once

#include "recorded/lead_field_source.h"
#include "scan/signal_subspace.h"

namespace eegscan {

enum class MusicForm { noiseVectors, signalSubspace };

void music_map(LeadFieldSource& source, long dimension, const SignalSubspace& subspace,
               MusicForm form, double* V1, double* V2, const MutableMatrixView& orientation);

// q = V diag(1/w) a normalised with its largest component positive, for a in
// the coordinates of the columns of U (a[0..2]). Singular values below
// 1e-12 of the largest count as zero. Writes q[0..2].
void dipole_orientation(const PointDecomposition& decomposition, const double* a, double* q);

// Throws EegscanError(badInput) when no grid point has a lead field.
void require_some_lead_field(long pointsWithoutLeadField, long nPoints);

}  // namespace eegscan
