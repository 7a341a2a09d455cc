// The head argument of the gateways: a struct made by sphere_head or
// bem_head, read into a HeadModel of views on its fields (valid while the
// struct lives), with every field checked: class, shape, and that the sizes
// agree. A bad head raises eegscan:<function>:badInput (a missing field, a
// wrong class or value) or badShape (a field of the wrong shape).
//
// sphere: kind 'sphere', centre (1 x 3), radius (> 0), electrodes (nE x 3,
//   on the sphere to 1e-6 of the radius), shellRadii and conductivities
//   (1 x nShells each; without both, pemrick's profile).
// bem: kind 'bem', electrodeRows (nE x N), B3 (K x K), CoG (N x 3),
//   triangleCounts (1 x 3 positive integers summing to N, the last K),
//   profile ('quillet', 'norveth', or 1 x 3 [brain skull scalp] with
//   conductivities 1 x 4 [0 scalp skull brain], read in place).
// Both: unit ('m', 'cm', 'mm' or ''; a head without the field: ''), which
// sets the model's leadFieldScale; labels are read by head_labels
// (labels_argument.h).
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "head/head_model.h"
#include "mex.h"

namespace eegscan {

HeadKind read_head_kind(const mxArray* head);

HeadModel read_head(const mxArray* head);

// The innermost surface of a bem head: the view on vertices{3} (nV x 3) and
// the 0-based corners of faces{3} (three per triangle, 1-based in the
// struct).
struct InnerSurface {
  MatrixView vertices;
  std::vector<int> triangles;
};
InnerSurface read_inner_surface(const mxArray* head);

}  // namespace eegscan
