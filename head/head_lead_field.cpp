#include "head/head_lead_field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bem/bem_head_lead_field.h"
#include "common/error_kind.h"
#include "common/interrupt.h"
#include "common/thread_count.h"
#include "common/vec3.h"
#include "shell/profile_lead_field.h"
#include "shell/shell_lead_field.h"

namespace eegscan {

namespace {

// Points per block: about 20 ms of series at 64 electrodes, so a stop
// request is seen quickly, and big enough to keep every core busy.
constexpr long kBlockPoints = 1024;

// The rows of m minus the centre, into an n x 3 column-major buffer.
std::vector<double> relative_to(const MatrixView& m, long first, long count, const Point3& centre) {
  std::vector<double> out(3 * count);
  const double c[3] = {centre.x, centre.y, centre.z};
  for (int a = 0; a < 3; ++a) {
    for (long i = 0; i < count; ++i) out[i + a * count] = m(first + i, a) - c[a];
  }
  return out;
}

// The series converges only for sources inside the sphere through the
// electrodes: at and beyond it the terms grow (values up to 1e200 at 1.2 R),
// so such a point has no lead field to give.
void require_inside_sphere(const SphereHeadModel& head, const MatrixView& points) {
  for (long p = 0; p < points.rows; ++p) {
    const double distance = vec3_length(vec3_difference(row_point(points, p), head.centre));
    if (!(distance < head.radius)) {
      char ratio[32];
      std::snprintf(ratio, sizeof ratio, "%.3g", distance / head.radius);
      throw EegscanError(ErrorKind::badInput,
                         "point " + std::to_string(p + 1) + " is outside the head: " + ratio +
                             " radii from head.centre, where the scalp is at 1; a dipole has a "
                             "lead field only inside the head");
    }
  }
}

// Any other profile: its exact series, for sources inside the innermost
// shell (the series of a source in an outer shell is another one). The
// points are checked and the tables made before any block is computed.
void profile_sphere_lead_field(const SphereHeadModel& head, const MatrixView& points,
                               const MutableMatrixView& out) {
  const long nElectrodes = head.electrodes.rows;
  if (nElectrodes == 0 || points.rows == 0) return;
  const double innermost = head.profile.fractions.front() * head.radius;
  double largest = 0.0;
  for (long i = 0; i < points.rows; ++i) {
    const double d = vec3_length(vec3_difference(row_point(points, i), head.centre));
    if (!(d < innermost)) {
      throw EegscanError(ErrorKind::badInput,
                         "point " + std::to_string(i + 1) + " is " + std::to_string(d) +
                             " from the centre, not inside the innermost shell (radius " +
                             std::to_string(innermost) + ")");
    }
    largest = std::max(largest, d);
  }
  const ProfileSeries series = profile_series(head.profile, largest / head.radius);
  const std::vector<double> electrodeRows =
      relative_to(head.electrodes, 0, nElectrodes, head.centre);
  const ProfileSensorSet sensors =
      profile_sensor_set(MatrixView{electrodeRows.data(), nElectrodes, 3, nElectrodes});
  for (long first = 0; first < points.rows; first += kBlockPoints) {
    interruption_point();
    const long count = std::min(kBlockPoints, points.rows - first);
    const std::vector<double> blockRows = relative_to(points, first, count, head.centre);
    profile_lead_field(series, sensors, head.radius, MatrixView{blockRows.data(), count, 3, count},
                       out.columns_from(3 * first, 3 * count));
  }
}

// pemrick's profile: its series, to the bit.
void sphere_lead_field(const SphereHeadModel& head, const MatrixView& points,
                       const MutableMatrixView& out) {
  if (!is_pemrick_profile(head.profile)) {
    profile_sphere_lead_field(head, points, out);
    return;
  }
  require_inside_sphere(head, points);
  const long nElectrodes = head.electrodes.rows;
  if (nElectrodes == 0 || points.rows == 0) return;
  const std::vector<double> electrodeRows =
      relative_to(head.electrodes, 0, nElectrodes, head.centre);
  const MatrixView electrodes{electrodeRows.data(), nElectrodes, 3, nElectrodes};
  for (long first = 0; first < points.rows; first += kBlockPoints) {
    interruption_point();
    const long count = std::min(kBlockPoints, points.rows - first);
    const std::vector<double> blockRows = relative_to(points, first, count, head.centre);
    shell_lead_field(MatrixView{blockRows.data(), count, 3, count}, electrodes,
                     out.columns_from(3 * first, 3 * count));
  }
}

}  // namespace

void head_lead_field(const HeadModel& head, const MatrixView& points,
                     const MutableMatrixView& out) {
  const long nElectrodes = head.electrode_count();
  if (points.columns != 3 || out.rows != nElectrodes || out.columns != 3 * points.rows) {
    throw EegscanError(ErrorKind::badShape,
                       "the lead field of " + std::to_string(points.rows) + " points at " +
                           std::to_string(nElectrodes) + " electrodes is " +
                           std::to_string(nElectrodes) + " x " + std::to_string(3 * points.rows));
  }
  if (head.kind == HeadKind::sphere) {
    sphere_lead_field(head.sphere, points, out);
  } else {
    bem_head_lead_field(head.bem, points, out);
  }
  // A head in cm or mm: to V per A.m (length_unit.h). Metres and an unknown
  // unit keep the series' numbers to the bit.
  if (head.leadFieldScale == 1.0) return;
  for (long first = 0; first < out.columns; first += kBlockPoints) {
    interruption_point();
    const long count = std::min(kBlockPoints, out.columns - first);
    for (long j = first; j < first + count; ++j) {
      for (long i = 0; i < out.rows; ++i) out(i, j) = out(i, j) * head.leadFieldScale;
    }
  }
}

double head_lead_field_work_bytes(const HeadModel& head, long nPoints) {
  const double nE = static_cast<double>(head.electrode_count());
  // Every thread maps its stack and, at its first allocation, an arena of
  // the C library's allocator: 8 and 64 MB of address space (measured, a
  // lead field at 256 electrodes on two threads held 76 MB beyond its
  // arrays).
  const double threads = 72e6 * thread_count();
  if (head.kind == HeadKind::sphere) return threads + 8.0 * 3.0 * (nE + kBlockPoints);
  const double N = static_cast<double>(head.bem.CoG.rows);
  const double correctedRows = 3.0 * nPoints > nE ? nE * N : 0.0;
  // The potentials' and the corrections' blocks, 4 Mi doubles each at most.
  return threads + 8.0 * (N + correctedRows + 2.0 * (4 << 20));
}

}  // namespace eegscan
