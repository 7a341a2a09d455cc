// Chosen rows of the transfer matrix B applied to the right-hand side, for
// the three dipole directions at once:
//   W[3i + c] = sum over j = 0 .. N-1 of g[3j + c] * B[rows[i] + j bRows]
// each sum started at 0.0 and taken in increasing j.
//
// The sensors sit in SIMD lanes (common/simd.h) and B is read column by
// column, a few columns at a time, each lane taking its sensor's element of
// the column; every lane does the scalar operations of its sensor in the
// scalar order, so the doubles are those of the plain loop.
//
// Inputs:
//   g         3 * N doubles, one (x, y, z) triple per triangle
//   B         column-major, bRows rows and at least N columns
//   bRows     leading dimension of B
//   N         columns used (>= 0)
//   rows      nSensors 0-based row numbers, each in 0 .. bRows - 1
//   nSensors  number of sensors (>= 0)
// Outputs:
//   W         3 * nSensors doubles, one triple per sensor
// Threading: the calling thread only.
#pragma once

#include <cstddef>

void apply_transfer_rows(const double* g, const double* B, std::ptrdiff_t bRows,
                         std::ptrdiff_t N, const int* rows, int nSensors, double* W);
