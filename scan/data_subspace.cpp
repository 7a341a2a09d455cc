#include "scan/data_subspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/simd.h"
#include "scan/safe_scale.h"

namespace {

// Samples moved to the working space per block when the data are copied.
constexpr long kBlockSamples = 256;
// Blocks per range handed to a thread (about a millisecond of work).
constexpr long kBlocksPerRange = 16;

// What is left of data whose norm falls below this share of their norm
// before a step is rounding of that step, not signal.
constexpr double kLeftShare = 1e-12;

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// max |x| over `count` values, NaN passed over as std::max does.
EEGSCAN_SIMD_CLONES
double largest_of(const double* x, long count) {
  Lanes largest = LANES_BROADCAST(0.0);
  long k = 0;
  for (; k + kLanes <= count; k += kLanes) {
    const Lanes v = LANES_LOAD(x + k);
    const Lanes magnitude = v < 0.0 ? -v : v;
    largest = largest < magnitude ? magnitude : largest;
  }
  double lanes[kLanes];
  LANES_STORE(lanes, largest);
  double result = 0.0;
  for (double value : lanes) result = std::max(result, value);
  for (; k < count; ++k) result = std::max(result, std::fabs(x[k]));
  return result;
}

// sum of (scale x)^2 over `count` values, in lanes (a check, not a result:
// the order of the additions does not matter).
EEGSCAN_SIMD_CLONES
double scaled_squares(const double* x, long count, double scale) {
  Lanes sum = LANES_BROADCAST(0.0);
  long k = 0;
  for (; k + kLanes <= count; k += kLanes) {
    const Lanes v = LANES_LOAD(x + k) * scale;
    sum = sum + v * v;
  }
  double lanes[kLanes];
  LANES_STORE(lanes, sum);
  double result = 0.0;
  for (double value : lanes) result += value;
  for (; k < count; ++k) result += (scale * x[k]) * (scale * x[k]);
  return result;
}

// The largest magnitude, columns shared out over all cores.
double largest_magnitude(const MatrixView& data) {
  const long range = kBlocksPerRange * kBlockSamples;
  std::vector<double> largest((data.columns + range - 1) / range, 0.0);
  parallel_for(data.columns, range, [&](long begin, long end) {
    double value = 0.0;
    for (long t = begin; t < end; ++t) value = std::max(value, largest_of(&data(0, t), data.rows));
    largest[begin / range] = value;
  });
  double result = 0.0;
  for (double value : largest) result = std::max(result, value);
  return result;
}

// Each electrode's mean of scale x over the samples, summed in sample order;
// electrodes shared out over all cores (the sums do not depend on the share).
std::vector<double> channel_means(const MatrixView& data, double scale) {
  std::vector<double> means(data.rows, 0.0);
  const long rowsPerRange = std::max<long>(8, (data.rows / 4 + 7) / 8 * 8);
  parallel_for(data.rows, rowsPerRange, [&](long begin, long end) {
    for (long t = 0; t < data.columns; ++t) {
      for (long i = begin; i < end; ++i) means[i] += scale * data(i, t);
    }
  });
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

// Squared norms of the data at each step, summed over the samples: scaled,
// centred, referenced.
struct StepNorms {
  double raw = 0.0, prepared = 0.0, left = 0.0;
};

// Refuses data that centring or the reference reduce to rounding, comparing
// the squared norms of the steps.
void require_signal_left(const WorkingData& working, const Reference& reference,
                         const StepNorms& norms) {
  if (norms.raw == 0.0) return;  // no energy at all: data_subspace says so
  const double share2 = kLeftShare * kLeftShare;
  if (!working.channelMeans.empty() && norms.prepared <= share2 * norms.raw) {
    throw EegscanError(ErrorKind::badInput,
                       "the data are constant over time: nothing is left once each electrode's "
                       "mean is removed ('Demean', false scans them as they are)");
  }
  if (reference.kind != ReferenceKind::none && norms.left <= share2 * norms.prepared) {
    throw EegscanError(ErrorKind::badInput,
                       "no signal is left after the reference: every electrode carries the same "
                       "values (what differs between them is below 1e-12 of the data)");
  }
}

// Moves samples [first, first + count) to the working space (into
// working.storage) and returns their step norms. `block` holds nElectrodes
// x count values. The structured forms keep the norm of the referenced data
// (an orthonormal basis of the referenced subspace, or the differences to
// the reference electrode, whose own row is zero), so their working values
// give the referenced norm; the dense form's are whitened, so the reference
// is applied to a copy.
StepNorms working_block(const WorkingSpace& space, const Reference& reference, WorkingData& working,
                        long first, long count, std::vector<double>& block) {
  const MatrixView& data = working.electrodeData;
  const long n = data.rows;
  StepNorms norms;
  for (long k = 0; k < count; ++k) {
    prepared_column(working, first + k, &block[k * n]);
    norms.raw += scaled_squares(&data(0, first + k), n, working.dataScale);
  }
  norms.prepared = scaled_squares(block.data(), n * count, 1.0);
  double* out = working.storage.data() + first * space.dimension;
  to_working_space(space, matrix_view(static_cast<const double*>(block.data()), n, count),
                   matrix_view(out, space.dimension, count));
  if (space.form != WorkingSpace::Form::dense) {
    norms.left = scaled_squares(out, space.dimension * count, 1.0);
  } else if (reference.kind != ReferenceKind::none) {
    apply_reference(reference, matrix_view(block.data(), n, count));
    norms.left = scaled_squares(block.data(), n * count, 1.0);
  }
  return norms;
}

}  // namespace

WorkingData working_data(const WorkingSpace& space, const Reference& reference,
                         const MatrixView& data, bool centre) {
  WorkingData working;
  working.electrodeData = data;
  working.dataScale = safe_scale(largest_magnitude(data));
  if (centre) working.channelMeans = channel_means(data, working.dataScale);
  if (space.is_identity() && data.leadingDimension == data.rows && working.dataScale == 1.0 &&
      !centre) {
    // Neither centring nor a reference: nothing to check.
    working.samples = data;
    working.asGiven = true;
    return working;
  }
  const long n = data.rows, nSamples = data.columns;
  working.storage.resize(static_cast<std::size_t>(space.dimension) * nSamples);
  const long nBlocks = (nSamples + kBlockSamples - 1) / kBlockSamples;
  std::vector<StepNorms> norms(nBlocks);
  const std::size_t blockValues = static_cast<std::size_t>(n) * std::min(kBlockSamples, nSamples);
  auto run_block = [&](long b, std::vector<double>& block) {
    const long first = b * kBlockSamples;
    norms[b] = working_block(space, reference, working, first,
                             std::min(kBlockSamples, nSamples - first), block);
  };
  if (space.form == WorkingSpace::Form::dense) {
    // The BLAS runs on the calling thread (and its own).
    std::vector<double> block(blockValues);
    for (long b = 0; b < nBlocks; ++b) {
      if (b % kBlocksPerRange == 0) interruption_point();
      run_block(b, block);
    }
  } else {
    parallel_for(nBlocks, kBlocksPerRange, [&](long begin, long end) {
      std::vector<double> block(blockValues);
      for (long b = begin; b < end; ++b) run_block(b, block);
    });
  }
  StepNorms total;
  for (const StepNorms& block : norms) {
    total.raw += block.raw;
    total.prepared += block.prepared;
    total.left += block.left;
  }
  require_signal_left(working, reference, total);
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

void referenced_electrode_block(const WorkingData& data, const Reference& reference, long first,
                                long count, double* out) {
  const long n = data.electrodeData.rows;
  for (long t = 0; t < count; ++t) prepared_column(data, first + t, &out[t * n]);
  apply_reference(reference, matrix_view(out, n, count));
}
