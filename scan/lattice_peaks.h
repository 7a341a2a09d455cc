// lattice_peaks: the local maxima of a map over a grid of lattice points.
//
// The lattice is inferred from the points: along each axis the spacing is
// the smallest gap between distinct coordinates (gaps below 1e-9 of the
// grid's extent count as one coordinate), and each point is placed at the
// nearest lattice node. A point is a peak when its value is not NaN and at
// least that of each of its up to 26 lattice neighbours present in the grid,
// and strictly greater than those that come before it in the grid (so a
// plateau yields one peak, its first point). Grids that are not on a lattice
// still work but see fewer neighbours.
//
// Inputs:
//   grid    nPoints x 3 points
//   values  nPoints values of the map
// Outputs:
//   the 0-based rows of the peaks, largest value first (ties by row)
#pragma once

#include <vector>

#include "common/matrix_view.h"

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values);
