// Reports whether a set of surfaces can carry a BEM head, and where not:
// for each surface whether it is closed, oriented outward, free of
// self-intersection and of zero-area triangles; for each surface and the
// next one inward whether the second lies strictly inside the first, and
// how far apart they are. Geometric problems are reported, never thrown.
//
// The verdicts are bem_head's own: a surface is ok exactly when
// check_head_surfaces accepts it alone, a pair is nested exactly when
// check_head_surfaces accepts the two (its message is the problem's
// message then). The lists of where come from the same tests (the same
// thresholds), every case rather than the first: zero-area triangles,
// edges not in exactly two triangles, pairs of triangles that run a shared
// edge the same way, and the first two triangles that pass through each
// other (find_self_intersection); for a pair, the vertices on the wrong
// side. At most kMostListed items of each problem are listed; `count` says
// how many there are.
//
// Distances of a pair: each vertex of the inner surface to the nearest
// point of the outer surface's triangles; the minimum and the mean over the
// inner surface's vertices (in the surfaces' unit), and the vertex where
// the minimum is. Computed on every core; Ctrl-C ends the call with
// EegscanError(interrupted).
//
// Inputs:
//   surfaces   nSurfaces surfaces, outermost first; vertex numbers in
//              0 .. nVertices - 1, coordinates finite (not checked here)
//   nSurfaces  at least 1
// Outputs:
//   returns    the report below; vertex and triangle numbers 0-based
#pragma once

#include <string>
#include <vector>

#include "bem/head_surface.h"
#include "common/error_kind.h"
#include "common/point3.h"

namespace eegscan {

constexpr int kMostListed = 100;

struct SurfaceProblem {
  ErrorKind kind = ErrorKind::failed;  // degenerateTriangle, notClosed, ...
  std::string message;             // what and where, numbers counted from 1
  long count = 0;                  // how many cases there are
  std::vector<int> triangles;      // listed triangles (of the problem's surface)
  std::vector<int> vertices;       // listed vertices
  std::vector<Point3> positions;   // where: a listed vertex or triangle centroid each
};

struct SurfaceCheck {
  bool ok = false;                 // check_head_surfaces accepts it
  bool closed = false;             // every edge in exactly two triangles
  bool outward = false;            // consistently oriented, positive volume
  bool noSelfIntersection = false;
  bool noDegenerateTriangle = false;
  std::vector<SurfaceProblem> problems;
};

struct PairCheck {
  int outer = 0, inner = 0;        // surface numbers (0-based), inner = outer + 1
  bool checked = false;            // both surfaces ok, so the pair was checked
  bool nested = false;             // inner strictly inside outer
  double minDistance = 0.0;        // measured for every pair, checked or not
  double meanDistance = 0.0;
  int closestVertex = -1;          // vertex of the inner surface at minDistance
  std::vector<SurfaceProblem> problems;
};

struct SurfacesReport {
  bool ok = false;                 // every surface ok and every pair nested
  std::vector<SurfaceCheck> surfaces;
  std::vector<PairCheck> pairs;
};

SurfacesReport check_surfaces(const HeadSurface* surfaces, int nSurfaces);

}  // namespace eegscan
