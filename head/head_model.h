// HeadModel: what a lead-field computation needs of a head, as views on
// arrays that someone else owns (the host's struct fields).
//
// Sphere: concentric shells about `centre` with outer radius `radius` and
// the given profile (by default pemrick's: interfaces at 0.8 and 0.9 of it,
// conductivities 0.2, 0.0131, 0.2 S/m), electrodes on the outer sphere, in
// the caller's frame.
// BEM: the rows of the transfer matrix that belong to the electrodes
// (already interpolated to the electrode positions), the isolated-problem
// matrix B3 of the innermost surface, the triangle centroids of all
// surfaces and the conductivity profile.
//
// Points are in the caller's frame and length unit, one per row (n x 3).
// leadFieldScale turns the potentials of that unit (a dipole's potential
// falls as 1 / length^2) into V per A.m: 1 for metres or an unknown unit,
// 1e4 for cm, 1e6 for mm (length_unit.h).
#pragma once

#include "common/matrix_view.h"
#include "shell/shell_profile.h"

enum class HeadKind { sphere, bem };

struct SphereHeadModel {
  Point3 centre{0.0, 0.0, 0.0};
  double radius = 0.0;
  MatrixView electrodes;  // nElectrodes x 3, on the sphere
  ShellProfile profile = pemrick_profile();
};

struct BemHeadModel {
  MatrixView electrodeRows;          // nElectrodes x N, N = total triangles
  MatrixView B3;                     // K x K, K = triangleCounts[2]
  MatrixView CoG;                    // N x 3 centroids, outermost surface first
  int triangleCounts[3] = {0, 0, 0};
  const double* conductivityProfile = nullptr;  // 4 values, exterior first
};

struct HeadModel {
  HeadKind kind = HeadKind::sphere;
  SphereHeadModel sphere;
  BemHeadModel bem;
  double leadFieldScale = 1.0;

  long electrode_count() const {
    return kind == HeadKind::sphere ? sphere.electrodes.rows : bem.electrodeRows.rows;
  }
};
