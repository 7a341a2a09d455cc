// The data of a scan in the working space and their signal subspace.
//
// working_data: the data (nElectrodes x nSamples) in the working space; with
// an identity space the host's array is used in place (no copy), so the
// subspace is computed from exactly the caller's doubles.
//
// data_subspace: signal_subspace of the working data; the signal dimension is
// `signalDimension` when that is positive, otherwise the smallest k whose
// cumulative share of squared eigenvalues reaches epsilon (signal_subspace's
// rule). Throws EegscanError(badInput) for data without energy or a signal
// dimension that leaves no noise vector.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "scan/signal_subspace.h"
#include "scan/working_space.h"

struct WorkingData {
  MatrixView samples;            // dimension x nSamples, contiguous
  std::vector<double> storage;   // when transformed
};

WorkingData working_data(const WorkingSpace& space, const MatrixView& data);

SignalSubspace data_subspace(const WorkingData& data, double epsilon, int signalDimension);
