// lattice_peaks: the local maxima of a map over a grid of lattice points.
//
// The lattice is inferred from the points: along each axis the spacing is
// the smallest gap between distinct coordinates (gaps below 1e-9 of the
// grid's extent count as one coordinate), and each point is placed at the
// nearest lattice node. A point is a peak when its value is not NaN and at
// least that of each of its up to 26 lattice neighbours present in the grid,
// and strictly greater than those that come before it in the grid (so a
// plateau yields one peak, its first point). A grid that is not on such a
// lattice (a node further than 1e-3 spacings from some point) takes as
// neighbours of each point the points within 1.5 times its mean spacing (the
// edge of its bounding box over the cube root of the point count).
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
