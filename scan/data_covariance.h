// data_covariance: the covariance of the data about zero,
// Cov(i, j) = Cov(j, i) = (sum over t of x_i(t) x_j(t)) / nSamples, each sum
// formed in ascending sample order. Pairs are summed kLanes at a time (one
// pair per lane) on all cores; the doubles are those of the pair-by-pair sum.
//
// Inputs:
//   samples   nSensors x nSamples view: samples(k, t) is sample t of sensor k
// Outputs:
//   Cov       nSensors x nSensors view
#pragma once

#include "common/matrix_view.h"

void data_covariance(const MatrixView& samples, const MutableMatrixView& Cov);
