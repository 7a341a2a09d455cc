#include "scan/data_subspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/error_kind.h"
#include "scan/safe_scale.h"

namespace {

// Samples moved to the working space per block when the data are copied.
constexpr long kBlockSamples = 256;

// What is left of data whose norm falls below this share of their norm
// before a step is rounding of that step, not signal.
constexpr double kLeftShare = 1e-12;

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

double largest_magnitude(const MatrixView& data) {
  double largest = 0.0;
  for (long t = 0; t < data.columns; ++t) {
    for (long i = 0; i < data.rows; ++i) largest = std::max(largest, std::fabs(data(i, t)));
  }
  return largest;
}

std::vector<double> channel_means(const MatrixView& data, double scale) {
  std::vector<double> means(data.rows, 0.0);
  for (long t = 0; t < data.columns; ++t) {
    for (long i = 0; i < data.rows; ++i) means[i] += scale * data(i, t);
  }
  for (double& mean : means) mean /= static_cast<double>(data.columns);
  return means;
}

// Column t of the data as the working data see them: scaled, centred.
void prepared_column(const WorkingData& working, long t, double* column) {
  const MatrixView& data = working.electrodeData;
  for (long i = 0; i < data.rows; ++i) {
    column[i] = working.dataScale * data(i, t) -
                (working.channelMeans.empty() ? 0.0 : working.channelMeans[i]);
  }
}

// Refuses data that centring or the reference reduce to rounding: the
// squared norms of the scaled data, of the centred data and of the
// referenced (centred) data, compared step by step.
void require_signal_left(const WorkingData& working, const Reference& reference) {
  const MatrixView& data = working.electrodeData;
  const long n = data.rows;
  std::vector<double> column(n), referenced(n);
  double raw = 0.0, prepared = 0.0, left = 0.0;
  for (long t = 0; t < data.columns; ++t) {
    prepared_column(working, t, column.data());
    for (long i = 0; i < n; ++i) {
      const double x = working.dataScale * data(i, t);
      raw += x * x;
      prepared += column[i] * column[i];
    }
    std::copy(column.begin(), column.end(), referenced.begin());
    apply_reference(reference, matrix_view(referenced.data(), n, 1));
    for (long i = 0; i < n; ++i) left += referenced[i] * referenced[i];
  }
  if (raw == 0.0) return;  // no energy at all: data_subspace says so
  const double share2 = kLeftShare * kLeftShare;
  if (!working.channelMeans.empty() && prepared <= share2 * raw) {
    throw EegscanError(ErrorKind::badInput,
                       "the data are constant over time: nothing is left once each electrode's "
                       "mean is removed ('Demean', false scans them as they are)");
  }
  if (reference.kind != ReferenceKind::none && left <= share2 * prepared) {
    throw EegscanError(ErrorKind::badInput,
                       "no signal is left after the reference: every electrode carries the same "
                       "values (what differs between them is below 1e-12 of the data)");
  }
}

}  // namespace

WorkingData working_data(const WorkingSpace& space, const Reference& reference,
                         const MatrixView& data, bool centre) {
  WorkingData working;
  working.electrodeData = data;
  working.dataScale = safe_scale(largest_magnitude(data));
  if (centre) working.channelMeans = channel_means(data, working.dataScale);
  require_signal_left(working, reference);
  if (space.is_identity() && data.leadingDimension == data.rows && working.dataScale == 1.0 &&
      !centre) {
    working.samples = data;
    return working;
  }
  const long n = data.rows, nSamples = data.columns;
  working.storage.resize(static_cast<std::size_t>(space.dimension) * nSamples);
  std::vector<double> block(static_cast<std::size_t>(n) * std::min(kBlockSamples, nSamples));
  for (long first = 0; first < nSamples; first += kBlockSamples) {
    const long count = std::min(kBlockSamples, nSamples - first);
    for (long k = 0; k < count; ++k) prepared_column(working, first + k, &block[k * n]);
    to_working_space(space, matrix_view(static_cast<const double*>(block.data()), n, count),
                     matrix_view(working.storage.data() + first * space.dimension,
                                 space.dimension, count));
  }
  working.samples = matrix_view(static_cast<const double*>(working.storage.data()),
                                space.dimension, nSamples);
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
  } else if (subspace.nNoise == 0) {
    // Shares that reach epsilon only with the last dimension (or never, by
    // rounding) leave MUSIC nothing to measure against.
    throw EegscanError(ErrorKind::badOption,
                       "'Epsilon' " + number_text(epsilon) +
                           " leaves no noise vector: every one of the " +
                           std::to_string(dimension) +
                           " dimensions is needed to reach that share; take a smaller 'Epsilon' "
                           "or give 'SignalDimension'");
  }
  return subspace;
}

std::vector<double> referenced_electrode_data(const WorkingData& data, const Reference& reference) {
  const long n = data.electrodeData.rows, nSamples = data.electrodeData.columns;
  std::vector<double> out(static_cast<std::size_t>(n) * nSamples);
  for (long t = 0; t < nSamples; ++t) prepared_column(data, t, &out[t * n]);
  apply_reference(reference, matrix_view(out.data(), n, nSamples));
  return out;
}
