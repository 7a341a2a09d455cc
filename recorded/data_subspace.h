// The data of a scan in the working space and their signal subspace.
//
// working_data: the data (nElectrodes x nSamples) in the working space,
// ready for the signal subspace:
//   - moved into the safe range first when their largest magnitude is
//     outside it (safe_scale: a power of two, recorded in dataScale), so
//     that data of any finite size give the map of data near 1;
//   - centred over time when `centre` is set: each electrode's mean over the
//     samples is removed (a constant offset is no source; recorded in
//     channelMeans, in the scaled unit);
//   - referenced and whitened (to_working_space).
// With an identity space, data in the safe range and no centring the host's
// array is used in place (no copy), so the subspace is computed from exactly
// the caller's doubles. Otherwise the working data are built a block of
// samples at a time, the blocks shared out over all cores (one block of
// scratch per thread; under a dense transform, whose matrix products run on
// the BLAS's threads, on the calling thread). Ctrl-C between blocks.
// With keepSamples false (a caller that needs the data only for their
// subspace), a reference or centring without whitening, and at least 16
// working dimensions, the working data are not made here: data_subspace makes
// them a block at a time for the covariance, never holding them whole (the
// same doubles), and checks them there; the space must outlive the result.
// The reference is the space's (space.reference).
// Throws EegscanError(badInput) when the data hold NaN or Inf (found in the
// pass that finds their largest magnitude: hosts need not check first), when
// centring leaves nothing (every channel
// constant over time) or the reference leaves nothing (every channel the
// same): what is left is then below 1e-12 of the data, rounding rather than
// signal. All-zero data pass: data_subspace refuses them.
//
// data_subspace: signal_subspace of the working data; the signal dimension is
// `signalDimension` when that is positive, otherwise the smallest k whose
// cumulative share of squared eigenvalues reaches epsilon (signal_subspace's
// rule). Throws EegscanError(badInput) for data without energy, and
// EegscanError(badOption) for a signal dimension, given or reached by
// epsilon, that leaves no noise vector.
#pragma once

#include <memory>
#include <vector>

#include "common/matrix_view.h"
#include "head/reference.h"
#include "recorded/working_space.h"
#include "scan/signal_subspace.h"

namespace eegscan {

struct WorkingData {
  MatrixView samples;            // dimension x nSamples, contiguous
  std::unique_ptr<double[]> storage;  // when transformed, scaled or centred
  MatrixView electrodeData;      // the caller's data, nElectrodes x nSamples
  double dataScale = 1.0;        // samples hold the data times this
  std::vector<double> channelMeans;  // per electrode, times dataScale; empty: not centred
  bool asGiven = false;          // samples is the caller's array, untouched
  // Set when the samples are not kept (samples.data is then nullptr): the
  // transform data_subspace makes them with, block by block.
  // The space's reference applies.
  const WorkingSpace* space = nullptr;
};

WorkingData working_data(const WorkingSpace& space, const MatrixView& data, bool centre,
                         bool keepSamples = true);

SignalSubspace data_subspace(const WorkingData& data, double epsilon, int signalDimension);

// Samples [first, first + count) of the working data (dimension x count to
// out): copied when kept, made again (the same doubles) when not.
void working_samples(const WorkingData& data, long first, long count, double* out);

// The electrode data as the working data saw them, referenced, samples
// [first, first + count): column t is dataScale (data(:, first + t) - mean)
// with the space's reference applied; for fits and explained variances in
// electrode space. Writes nElectrodes x count values to out.
void referenced_electrode_block(const WorkingData& data, const WorkingSpace& space, long first,
                                long count, double* out);

}  // namespace eegscan
