/*
 * Turns sensor rows into per-axis arrays padded to whole series blocks. The head radius R and the
 * scale K come from the first sensor alone.
 */
#include "shell/shell_sensor_set.h"

#include <cmath>

#include "shell/series_block.h"

namespace eegscan {

namespace {
// 4 pi * 0.2 to eight decimals, the value the model is normalised with.
constexpr double kNormalisation = 2.51327412;
}  // namespace

ShellSensorSet shell_sensor_set(const MatrixView& sensors) {
  ShellSensorSet set;
  const long count = sensors.rows;
  if (count <= 0) return set;
  const Point3 first = row_point(sensors, 0);
  const double R2 = first.x * first.x + first.y * first.y + first.z * first.z;
  set.R = std::sqrt(R2);
  set.K = kNormalisation * R2;
  set.count = count > 0 ? static_cast<int>(count) : 0;
  // Rounds up to a multiple of kSeriesBlockSensors: 13 sensors give padded 16.
  set.padded = (set.count + kSeriesBlockSensors - 1) / kSeriesBlockSensors * kSeriesBlockSensors;
  // Padding slots hold copies of the first sensor, so every lane of the last block sees a real
  // sensor.
  set.x.assign(set.padded, first.x);
  set.y.assign(set.padded, first.y);
  set.z.assign(set.padded, first.z);
  for (int j = 0; j < set.count; ++j) {
    set.x[j] = sensors(j, 0);
    set.y[j] = sensors(j, 1);
    set.z[j] = sensors(j, 2);
  }
  return set;
}

}  // namespace eegscan
