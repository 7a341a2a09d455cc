#include "scan/data_subspace.h"

#include <string>

#include "common/error_kind.h"

WorkingData working_data(const WorkingSpace& space, const MatrixView& data) {
  WorkingData working;
  if (space.is_identity() && data.leadingDimension == data.rows) {
    working.samples = data;
    return working;
  }
  working.storage.resize(static_cast<std::size_t>(space.dimension) * data.columns);
  const MutableMatrixView transformed =
      matrix_view(working.storage.data(), space.dimension, data.columns);
  to_working_space(space, data, transformed);
  working.samples = transformed;
  return working;
}

SignalSubspace data_subspace(const WorkingData& data, double epsilon, int signalDimension) {
  const int dimension = static_cast<int>(data.samples.rows);
  if (signalDimension >= dimension) {
    throw EegscanError(ErrorKind::badOption,
                       "SignalDimension " + std::to_string(signalDimension) +
                           " leaves no noise vector: the working space has " +
                           std::to_string(dimension) + " dimensions");
  }
  // Data without energy: EegscanError(badInput) from signal_subspace.
  SignalSubspace subspace =
      signal_subspace(data.samples, epsilon);
  if (signalDimension > 0) {
    subspace.signalDim = signalDimension;
    subspace.nNoise = dimension - signalDimension;
  }
  return subspace;
}
