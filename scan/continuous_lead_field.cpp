/*
 * Gives lead fields at arbitrary points rather than grid points. inside() accepts only points well
 * inside the head. working() returns the three-column lead field in working-space coordinates.
 * referenced() returns it in electrode space with the reference applied. working() reuses one
 * electrode-space buffer, so calls on one object share it.
 */
#include "scan/continuous_lead_field.h"

#include <cmath>

#include "bem/surface_solid_angle.h"
#include "head/head_lead_field.h"

ContinuousLeadField::ContinuousLeadField(const HeadModel& head, const WorkingSpace& space,
                                         const Reference& reference,
                                         const MatrixView& innerVertices,
                                         const std::vector<int>& innerTriangles)
    : head_(head),
      space_(space),
      reference_(reference),
      innerTriangles_(innerTriangles),
      electrodeSpace_(3 * static_cast<std::size_t>(head.electrode_count())) {
  for (long v = 0; v < innerVertices.rows; ++v) {
    innerVertices_.push_back(Point3{innerVertices(v, 0), innerVertices(v, 1), innerVertices(v, 2)});
  }
}

bool ContinuousLeadField::inside(const double* x) const {
  // NaN or infinite coordinates count as outside before any geometry is tested.
  if (!(std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]))) return false;
  if (head_.kind == HeadKind::sphere) {
    const Point3& c = head_.sphere.centre;
    const double d[3] = {x[0] - c.x, x[1] - c.y, x[2] - c.z};
    // Sphere heads accept points within 80% of the radius: a radius of 0.09 accepts distances
    // below 0.072.
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) < 0.8 * head_.sphere.radius;
  }
  // A mesh head with no inner vertices treats every point as outside.
  if (innerVertices_.empty()) return false;
  const HeadSurface surface{innerVertices_.data(), static_cast<int>(innerVertices_.size()),
                            innerTriangles_.data(), static_cast<int>(innerTriangles_.size() / 3)};
  // 4 pi inside, 0 outside: halfway decides, far from both.
  return surface_solid_angle(Point3{x[0], x[1], x[2]}, surface) > 2.0 * M_PI;
}

void ContinuousLeadField::working(const double* x, double* out) {
  const long n = electrode_count();
  head_lead_field(head_, matrix_view(x, 1, 3), matrix_view(electrodeSpace_.data(), n, 3));
  // The dense form goes through the BLAS, so this call belongs on the calling thread.
  to_working_space(space_, matrix_view(static_cast<const double*>(electrodeSpace_.data()), n, 3),
                   matrix_view(out, space_.dimension, 3));
}

void ContinuousLeadField::referenced(const double* x, double* out) {
  const MutableMatrixView view = matrix_view(out, electrode_count(), 3);
  head_lead_field(head_, matrix_view(x, 1, 3), view);
  apply_reference(reference_, view);
}
