#include "shell/shell_lead_field.h"

#include "common/parallel_for.h"
#include "shell/shell_sensor_set.h"
#include "shell/shell_series.h"
#include "shell/shell_source_lead_field.h"

namespace eegscan {

void shell_lead_field(const MatrixView& sources, const MatrixView& sensors,
                      const MutableMatrixView& leadField) {
  ShellSeries series;
  shell_series(series);
  const ShellSensorSet sensorSet = shell_sensor_set(sensors);
  if (sources.rows <= 0 || sensors.rows <= 0) return;

  // Sources are independent: each thread takes a range of them and writes
  // only their columns.
  parallel_for(sources.rows, 16, [&](long begin, long end) {
    ShellSourceWork work(sensorSet.padded);
    for (long i = begin; i < end; ++i) {
      shell_source_lead_field(series, sensorSet, row_point(sources, i), work, leadField, 3 * i);
    }
  });
}

}  // namespace eegscan
