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
#pragma once

#include "common/matrix_view.h"

void data_covariance(const MatrixView& samples, const MutableMatrixView& Cov);
