// shell_source_lead_field: the three-layer spherical lead field of one source
// at every sensor of a set, the series summed for eight sensors at a time.
//
// Inputs:
//   series    the order-dependent tables (shell_series)
//   sensors   the sensor set (shell_sensor_set)
//   source    the source point
//   work      scratch for this thread, made for sensors.padded
//   column    where the source's three values start in each row
// Outputs:
//   leadField view of at least sensors.count rows: leadField(j, column + a)
//             is the potential at sensor j of a unit dipole at the source
//             along axis a (0 = x, 1 = y, 2 = z)
#pragma once

#include "common/matrix_view.h"
#include "shell/shell_sensor_set.h"
#include "shell/shell_series.h"

namespace eegscan {

void shell_source_lead_field(const ShellSeries& series, const ShellSensorSet& sensors,
                             const Point3& source, ShellSourceWork& work,
                             const MutableMatrixView& leadField, long column);

}  // namespace eegscan
