// lattice_peaks: the local maxima of a map over a grid of lattice points.
//
// The lattice is inferred from the points (infer_point_lattice): along each
// axis the spacing is the smallest gap between distinct coordinates (gaps
// below 1e-9 of the grid's extent count as one coordinate), the origin the
// smallest coordinate; or it is given as one spacing for all three axes
// (point_lattice_of_spacing). Each point sits at the nearest lattice node;
// the grid is regular when every point lies within 1e-3 spacings of its node
// and no node index exceeds 2^52 in size.
//
// A plateau is a set of points of one value (not NaN) joined through
// neighbours (up to 26 lattice neighbours present in the grid); a single
// point is a plateau of one. A plateau is a maximum when no neighbour of any
// of its points holds a larger value, and gives one peak, its first point in
// the grid, whatever the order of the points. On a grid that is not regular, the neighbours of each
// point are the points within 1.5 times its mean spacing (the edge of its
// bounding box over the cube root of the point count).
//
// Inputs:
//   grid     nPoints x 3 points
//   values   nPoints values of the map
//   lattice  (optional) the lattice the grid lies on
// Outputs:
//   the 0-based rows of the peaks, largest value first (ties by row)
#pragma once

#include <vector>

#include "common/matrix_view.h"

namespace eegscan {

struct PointLattice {
  double origin[3] = {0.0, 0.0, 0.0};
  double spacing[3] = {1.0, 1.0, 1.0};
  bool regular = true;  // every point on a node (see above)
};

PointLattice infer_point_lattice(const MatrixView& grid);

// spacing > 0 and finite.
PointLattice point_lattice_of_spacing(const MatrixView& grid, double spacing);

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values,
                                const PointLattice& lattice);

std::vector<long> lattice_peaks(const MatrixView& grid, const double* values);

}  // namespace eegscan
