// How the potential at an electrode is read from the values at the
// centroids of the outer surface's triangles: a weight per triangle.
//
//   triangle   the value of the electrode's own triangle (constant
//              elements: weight 1 on that triangle)
//   linear     the value at the electrode of the plane fitted by least
//              squares to the values at the centroids of its triangle and
//              of the (three) triangles that share an edge with it
//   quadratic  the value at the electrode of the quadratic fitted by least
//              squares to the values at the centroids of its triangle and
//              of every triangle that shares a vertex with it (12 on a
//              regular mesh, for 6 coefficients)
// The fits use coordinates in the plane of the electrode's triangle, so
// they are exact for potentials that vary linearly (quadratically) in that
// plane; the weights sum to 1. Where the centroids do not determine the
// fit, quadratic falls back to the plane through the same centroids and
// then, like linear, to the triangle's own value.
//
// Against the exact three-sphere potential, 64 electrodes anywhere on
// 1,280 triangles per surface, dipole at eccentricity 0.65: RDM 9.5 %
// (triangle), 1.4 % (linear), 0.68 % (quadratic).
//
// Inputs:
//   surface    the outer surface (closed, every edge shared by two triangles)
//   centroids  its nTriangles centroids
//   triangle   nE 0-based triangle numbers of the electrodes
//   placed     nE x 3 electrode positions on those triangles
//   mode       the rule above
// Outputs:
//   weights    nTriangles x nE, column e the weights of electrode e; every
//              element written
#pragma once

#include "bem/head_surface.h"
#include "common/matrix_view.h"

namespace eegscan {

enum class ElectrodeValue { triangle, linear, quadratic };

void electrode_weights(const HeadSurface& surface, const Point3* centroids, const int* triangle,
                       MatrixView placed, ElectrodeValue mode, MutableMatrixView weights);

}  // namespace eegscan
