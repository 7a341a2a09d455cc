/*
 * Computes shell-model lead fields at a fixed set of sensor sites. The constructor gathers the
 * sites from CoG and builds the series tables, the sensor set and the work arrays once. Each call
 * to compute then evaluates one grid point into L.
 */
#include "scan/grid_lead_field.h"

#include <vector>

#include "shell/shell_source_lead_field.h"

namespace eegscan {

namespace {

ShellSensorSet site_sensors(const int* siteIndex, int nSensors, const Point3* CoG) {
  // The coordinates are stored by column (every x, then every y, then every z), so the buffer
  // reads as an nSensors x 3 view.
  std::vector<double> sites(3 * static_cast<std::size_t>(nSensors));
  for (int i = 0; i < nSensors; ++i) {
    const Point3& site = CoG[siteIndex[i]];
    sites[i] = site.x;
    sites[nSensors + i] = site.y;
    sites[2 * nSensors + i] = site.z;
  }
  const std::vector<double>& siteRows = sites;
  return shell_sensor_set(matrix_view(siteRows.data(), nSensors, 3));
}

}  // namespace

GridLeadField::GridLeadField(const int* siteIndex, int nSensors, const Point3* CoG)
    : series_(new ShellSeries),
      sensors_(site_sensors(siteIndex, nSensors, CoG)),
      work_(sensors_.padded) {
  // The series tables are filled only after series_ has been allocated in the initializer list.
  shell_series(*series_);
}

void GridLeadField::compute(const Point3& gridPoint, const MutableMatrixView& L) {
  shell_source_lead_field(*series_, sensors_, gridPoint, work_, L, 0);
}

}  // namespace eegscan
