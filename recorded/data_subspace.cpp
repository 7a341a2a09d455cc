#include "recorded/data_subspace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/parallel_for.h"
#include "common/simd.h"
#include "common/thread_count.h"
#include "recorded/sum_of_squares.h"
#include "scan/data_covariance.h"
#include "scan/safe_scale.h"

namespace eegscan {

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

// Samples per chunk of electrode_sums: each thread reads whole columns,
// one stretch of memory, and the chunks' sums are added in chunk order.
constexpr long kSumChunkSamples = 4096;

// For samples [first, first + count): each electrode's sum of scale x over
// them, in sample order (the scalar sequence, one electrode per lane), into
// sums (nElectrodes, overwritten), and max |x| over them; NaN when a value
// is NaN or Inf (x * 0 is 0 for every finite x, NaN otherwise: the host's
// check for finite data rides on this pass instead of a pass of its own).
EEGSCAN_SIMD_CLONES
double sums_and_largest(const MatrixView& data, double scale, long first, long count,
                        double* sums) {
  const long n = data.rows;
  for (long i = 0; i < n; ++i) sums[i] = 0.0;
  Lanes largest = LANES_BROADCAST(0.0);
  Lanes finite = LANES_BROADCAST(0.0);
  double tailLargest = 0.0, tailFinite = 0.0;
  const long lanesEnd = n / kLanes * kLanes;
  for (long t = first; t < first + count; ++t) {
    const double* x = &data(0, t);
    for (long i = 0; i < lanesEnd; i += kLanes) {
      const Lanes v = LANES_LOAD(x + i);
      LANES_STORE(sums + i, LANES_LOAD(sums + i) + scale * v);
      const Lanes magnitude = v < 0.0 ? -v : v;
      largest = largest < magnitude ? magnitude : largest;
      finite = finite + v * 0.0;
    }
    for (long i = lanesEnd; i < n; ++i) {
      sums[i] += scale * x[i];
      tailLargest = std::max(tailLargest, std::fabs(x[i]));
      tailFinite += x[i] * 0.0;
    }
  }
  double lanes[kLanes], checks[kLanes];
  LANES_STORE(lanes, largest);
  LANES_STORE(checks, finite);
  for (int k = 0; k < kLanes; ++k) {
    tailLargest = std::max(tailLargest, lanes[k]);
    tailFinite += checks[k];
  }
  return tailFinite == 0.0 ? tailLargest : std::numeric_limits<double>::quiet_NaN();
}

// The electrodes' sums of scale x (sums, nElectrodes) and the largest
// magnitude of the data; NaN when the data hold NaN or Inf. Chunks of
// samples on all cores, each electrode's sum over a chunk in sample order
// and the chunks' sums added in chunk order: the same doubles whatever the
// number of threads.
double electrode_sums(const MatrixView& data, double scale, std::vector<double>& sums) {
  const long n = data.rows;
  const long nChunks = (data.columns + kSumChunkSamples - 1) / kSumChunkSamples;
  std::vector<double> chunkSums(static_cast<std::size_t>(n) * nChunks);
  std::vector<double> largest(nChunks, 0.0);
  parallel_for(nChunks, 1, [&](long begin, long end) {
    for (long c = begin; c < end; ++c) {
      const long first = c * kSumChunkSamples;
      largest[c] = sums_and_largest(data, scale, first,
                                    std::min(kSumChunkSamples, data.columns - first),
                                    &chunkSums[c * n]);
    }
  });
  sums.assign(n, 0.0);
  double result = 0.0;
  for (long c = 0; c < nChunks; ++c) {
    for (long i = 0; i < n; ++i) sums[i] += chunkSums[c * n + i];
    if (std::isnan(largest[c])) return largest[c];
    result = std::max(result, largest[c]);
  }
  return result;
}

// Column t of the data as the working data see them: scaled, centred.
void prepared_column(const WorkingData& working, long t, double* column) {
  const MatrixView& data = working.electrodeData;
  const double* x = &data(0, t);
  const double scale = working.dataScale;
  // Two loops that the compiler vectorises; x - 0.0 is x, so the doubles
  // are those of one loop subtracting 0 when not centred.
  if (working.channelMeans.empty()) {
    for (long i = 0; i < data.rows; ++i) column[i] = scale * x[i];
  } else {
    const double* means = working.channelMeans.data();
    for (long i = 0; i < data.rows; ++i) column[i] = scale * x[i] - means[i];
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
StepNorms working_block(const WorkingSpace& space, const Reference& reference,
                        const WorkingData& working, long first, long count,
                        std::vector<double>& block, double* out, bool wantNorms = true) {
  const MatrixView& data = working.electrodeData;
  const long n = data.rows;
  StepNorms norms;
  for (long k = 0; k < count; ++k) {
    prepared_column(working, first + k, &block[k * n]);
    if (wantNorms) norms.raw += sum_of_squares(&data(0, first + k), n, working.dataScale);
  }
  to_working_space(space, matrix_view(static_cast<const double*>(block.data()), n, count),
                   matrix_view(out, space.dimension, count));
  if (!wantNorms) return norms;
  norms.prepared = sum_of_squares(block.data(), n * count, 1.0);
  if (space.form != WorkingSpace::Form::dense) {
    norms.left = sum_of_squares(out, space.dimension * count, 1.0);
  } else if (reference.kind != ReferenceKind::none) {
    apply_reference(reference, matrix_view(block.data(), n, count));
    norms.left = sum_of_squares(block.data(), n * count, 1.0);
  }
  return norms;
}

// Memory for the working data, not cleared: every value is written.
std::unique_ptr<double[]> working_storage(std::size_t count) {
  return std::unique_ptr<double[]>(new double[count]);
}

}  // namespace

WorkingData working_data(const WorkingSpace& space, const MatrixView& data, bool centre,
                         bool keepSamples) {
  const Reference& reference = space.reference;
  WorkingData working;
  working.electrodeData = data;
  // One pass gives the largest magnitude, whether every value is finite and,
  // for data in the safe range (scale 1), the sums of the means; other data
  // are summed again scaled.
  std::vector<double> sums;
  const double largest = electrode_sums(data, 1.0, sums);
  if (std::isnan(largest)) throw EegscanError(ErrorKind::badInput, "the data hold NaN or Inf");
  working.dataScale = safe_scale(largest);
  if (centre) {
    if (working.dataScale != 1.0) electrode_sums(data, working.dataScale, sums);
    for (double& sum : sums) sum /= static_cast<double>(data.columns);
    working.channelMeans = std::move(sums);
  }
  if (space.is_identity() && data.leadingDimension == data.rows && working.dataScale == 1.0 &&
      !centre) {
    // Neither centring nor a reference: nothing to check.
    working.samples = data;
    working.asGiven = true;
    return working;
  }
  const long n = data.rows, nSamples = data.columns;
  if (!keepSamples && space.form != WorkingSpace::Form::dense && space.dimension >= 16) {
    // Made again block by block for the covariance (data_subspace).
    working.space = &space;
    working.samples = MatrixView{nullptr, space.dimension, nSamples, space.dimension};
    return working;
  }
  working.storage = working_storage(static_cast<std::size_t>(space.dimension) * nSamples);
  const long nBlocks = (nSamples + kBlockSamples - 1) / kBlockSamples;
  std::vector<StepNorms> norms(nBlocks);
  const std::size_t blockValues = static_cast<std::size_t>(n) * std::min(kBlockSamples, nSamples);
  auto run_block = [&](long b, std::vector<double>& block) {
    const long first = b * kBlockSamples;
    norms[b] = working_block(space, reference, working, first,
                             std::min(kBlockSamples, nSamples - first), block,
                             working.storage.get() + first * space.dimension);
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
  working.samples = matrix_view(static_cast<const double*>(working.storage.get()),
                                space.dimension, nSamples);
  return working;
}

namespace {

// The covariance of the working data made a block at a time on every
// thread, never held whole; the checks of working_data on the norms of the
// blocks, summed in block order.
std::vector<double> streamed_covariance(const WorkingData& data) {
  const WorkingSpace& space = *data.space;
  const long n = data.electrodeData.rows, dimension = space.dimension;
  const long nSamples = data.samples.columns;
  std::vector<std::vector<double>> blocks(thread_count());
  std::vector<StepNorms> norms((nSamples + kCovarianceBlockSamples - 1) / kCovarianceBlockSamples);
  std::vector<double> covariance(static_cast<std::size_t>(dimension) * dimension);
  data_covariance_of_blocks(
      static_cast<int>(dimension), nSamples,
      [&](int share, long first, long count, double* out, long leadingDimension) {
        if (leadingDimension != dimension) throw EegscanError(ErrorKind::numeric, "unexpected block layout");
        std::vector<double>& block = blocks[share];
        block.resize(static_cast<std::size_t>(n) * count);
        norms[first / kCovarianceBlockSamples] =
            working_block(space, space.reference, data, first, count, block, out);
      },
      matrix_view(covariance.data(), dimension, dimension));
  StepNorms total;
  for (const StepNorms& block : norms) {
    total.raw += block.raw;
    total.prepared += block.prepared;
    total.left += block.left;
  }
  require_signal_left(data, space.reference, total);
  return covariance;
}

}  // namespace

SignalSubspace data_subspace(const WorkingData& data, double epsilon, int signalDimension) {
  const int dimension = static_cast<int>(data.samples.rows);
  std::vector<double> covariance;
  if (data.space != nullptr) covariance = streamed_covariance(data);
  if (signalDimension >= dimension) {
    throw EegscanError(ErrorKind::badOption,
                       "SignalDimension " + std::to_string(signalDimension) +
                           " leaves no noise vector: the working space has " +
                           std::to_string(dimension) + " dimensions");
  }
  // Data without energy: EegscanError(badInput) from signal_subspace.
  SignalSubspace subspace = data.space != nullptr
                                ? covariance_subspace(covariance, dimension, epsilon)
                                : signal_subspace(data.samples, epsilon);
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

void working_samples(const WorkingData& data, long first, long count, double* out) {
  if (data.space == nullptr) {
    const MatrixView& samples = data.samples;
    for (long t = 0; t < count; ++t) {
      std::copy(&samples(0, first + t), &samples(0, first + t) + samples.rows, out + t * samples.rows);
    }
    return;
  }
  // Blocks of the working data on all cores (structured forms only: no BLAS).
  const long n = data.electrodeData.rows, dimension = data.space->dimension;
  const long nBlocks = (count + kBlockSamples - 1) / kBlockSamples;
  // Ranges of up to kBlocksPerRange blocks, at least one per thread: a
  // block's scratch is allocated once per range.
  const long threads = thread_count();
  const long grain = std::min(kBlocksPerRange, (nBlocks + threads - 1) / threads);
  parallel_for(nBlocks, grain, [&](long begin, long end) {
    std::vector<double> block(static_cast<std::size_t>(n) * kBlockSamples);
    for (long b = begin; b < end; ++b) {
      const long offset = b * kBlockSamples;
      working_block(*data.space, data.space->reference, data, first + offset,
                    std::min(kBlockSamples, count - offset), block, out + offset * dimension,
                    false);
    }
  });
}

void referenced_electrode_block(const WorkingData& data, const WorkingSpace& space, long first,
                                long count, double* out) {
  const long n = data.electrodeData.rows;
  for (long t = 0; t < count; ++t) prepared_column(data, first + t, &out[t * n]);
  apply_reference(space.reference, matrix_view(out, n, count));
}

}  // namespace eegscan
