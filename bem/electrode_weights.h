// How the potential at an electrode is read from the values at the
// centroids of the outer surface's triangles: a weight per triangle.
//
//   triangle  the value of the electrode's own triangle (constant
//             elements: weight 1 on that triangle)
//   linear    the value at the electrode of the plane fitted by least
//             squares to the values at the centroids of its triangle and of
//             the triangles that share an edge with it, in the triangle's
//             own plane. Exact for potentials that vary linearly along the
//             surface; the weights sum to 1. Falls back to `triangle` where
//             the centroids do not span the plane (never on a closed
//             surface of proper triangles).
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

enum class ElectrodeValue { triangle, linear };

void electrode_weights(const HeadSurface& surface, const Point3* centroids, const int* triangle,
                       MatrixView placed, ElectrodeValue mode, MutableMatrixView weights);
