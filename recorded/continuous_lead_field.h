// ContinuousLeadField: the lead field of a head model at any point of its
// innermost compartment, for the refinement of dipoles between grid points.
// Sphere: the series of its profile (inside: nearer the centre than the
// innermost interface, 0.8 of the radius by default). BEM: the infinite-medium potentials through
// the head's transfer rows (inside: the innermost surface subtends 4 pi,
// i.e. the solid angle exceeds 2 pi), by bem_head_lead_field's formula with
// the rows R_inner (I - 2 B3) formed once (its order for many points): one
// point then costs one nE x N x 3 product instead of also a K x K one, 30
// times less at 3 x 1,280 triangles, which the search's few hundred single
// points need.
//
// Inputs (constructor; all must outlive the object):
//   head       the head model
//   space      the working space of the scan, with its reference
//   inner      BEM only: the innermost surface (0-based triangles),
//              vertices one per row
// Calling thread only (head_lead_field may use every core per call).
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "common/point3.h"
#include "head/head_model.h"
#include "head/reference.h"
#include "recorded/working_space.h"

namespace eegscan {

class ContinuousLeadField {
 public:
  ContinuousLeadField(const HeadModel& head, const WorkingSpace& space,
                      const MatrixView& innerVertices, const std::vector<int>& innerTriangles);
  long dimension() const { return space_.dimension; }
  long electrode_count() const { return head_.electrode_count(); }
  const WorkingSpace& space() const { return space_; }
  const Reference& reference() const { return space_.reference; }
  // Whether x (the head's frame and unit) is inside the innermost compartment.
  bool inside(const double* x) const;
  // out: dimension x 3, column-major, the working-space lead field at x.
  void working(const double* x, double* out);
  // out: nElectrodes x 3, column-major, the lead field at x with the
  // reference applied.
  void referenced(const double* x, double* out);

 private:
  const HeadModel& head_;
  const WorkingSpace& space_;
  std::vector<Point3> innerVertices_;
  const std::vector<int>& innerTriangles_;
  std::vector<double> electrodeSpace_;
  std::vector<double> bemRows_;     // nE x N: R with R_inner (I - 2 B3)
  std::vector<double> bemWeights_;  // N: 1 / ((sigma- + sigma+) 6.2831853)
  std::vector<double> potentials_;  // N x 3

  void bem_lead_field(const double* x, const MutableMatrixView& out);
};

}  // namespace eegscan
