// data_covariance: the covariance of the data about zero,
// Cov(i, j) = Cov(j, i) = (sum over t of x_i(t) x_j(t)) / nSamples, each sum
// formed in ascending sample order. Pairs are summed kLanes at a time (one
// pair per lane, in tiles of 8 x 16 pairs held in registers), on all cores
// (each thread a share of the tiles), the samples taken in blocks that stay
// in the cache while every tile of a thread passes over them. The doubles
// are those of the pair-by-pair sum (-ffp-contract=off: no fused
// multiply-add), whatever the number of threads. Ctrl-C between blocks
// (EegscanError(interrupted)).
//
// Inputs:
//   samples   nSensors x nSamples view: samples(k, t) is sample t of sensor k
// Outputs:
//   Cov       nSensors x nSensors view
//
// data_covariance_of_blocks: the same for samples made a block at a time
// (moved to a working space on the way, never held whole), to the same
// bits as data_covariance of the whole made at once. blocks(share, first,
// count, out, leadingDimension) writes samples [first, first + count) to out,
// sample t from out + t * leadingDimension (rows nSensors .. leadingDimension
// - 1 stay zero). Blocks start at multiples of kCovarianceBlockSamples and
// each is asked once, by one of the threads (share, 0 .. threads - 1, tells
// them apart, for scratch of their own); the threads make a chunk of blocks
// together, in memory they all then read (a block is made once, not once
// per thread), and meet between chunks. It may throw; the first exception
// reaches the caller after every thread stopped.
#pragma once

#include <functional>

#include "common/matrix_view.h"

namespace eegscan {

void data_covariance(const MatrixView& samples, const MutableMatrixView& Cov);

constexpr long kCovarianceBlockSamples = 128;

using SampleBlocks = std::function<void(int share, long first, long count, double* out,
                                        long leadingDimension)>;

void data_covariance_of_blocks(int nSensors, long nSamples, const SampleBlocks& blocks,
                               const MutableMatrixView& Cov);

}  // namespace eegscan
