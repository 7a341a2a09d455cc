// HeadModel: what a lead-field computation needs of a head, as views on
// arrays that someone else owns (the host's struct fields).
//
// Sphere: concentric shells about `centre` with outer radius `radius` and
// the given profile (by default pemrick's: interfaces at 0.8 and 0.9 of it,
// conductivities 0.2, 0.0131, 0.2 S/m), electrodes on the outer sphere, in
// the caller's frame.
// BEM: BemHeadModel (bem/bem_head_model.h), the electrodes' transfer rows,
// B3, the centroids and the conductivity profile; for source grids, the
// innermost surface (SurfaceView, only where a caller read it).
//
// Points are in the caller's frame and length unit, one per row (n x 3).
// leadFieldScale turns the potentials of that unit (a dipole's potential
// falls as 1 / length^2) into V per A.m: 1 for metres or an unknown unit,
// 1e4 for cm, 1e6 for mm (length_unit.h).
#pragma once

#include "bem/bem_head_model.h"
#include "common/matrix_view.h"
#include "shell/shell_profile.h"

namespace eegscan {

enum class HeadKind { sphere, bem };

struct SphereHeadModel {
  Point3 centre{0.0, 0.0, 0.0};
  double radius = 0.0;
  MatrixView electrodes;  // nElectrodes x 3, on the sphere
  ShellProfile profile = pemrick_profile();
};

// A closed triangulated surface: vertices nV x 3, one per row, and the
// 0-based corners of triangle t at triangles[3t], [3t + 1], [3t + 2].
struct SurfaceView {
  MatrixView vertices;
  const int* triangles = nullptr;
  long nTriangles = 0;
};

struct HeadModel {
  HeadKind kind = HeadKind::sphere;
  SphereHeadModel sphere;
  BemHeadModel bem;
  double leadFieldScale = 1.0;
  SurfaceView innerSurface;  // BEM: the innermost surface, for source_grid

  long electrode_count() const {
    return kind == HeadKind::sphere ? sphere.electrodes.rows : bem.electrodeRows.rows;
  }
};

}  // namespace eegscan
