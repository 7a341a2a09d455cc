// profile_lead_field: the lead field of a spherical head of any stack of
// concentric shells, for sources inside the innermost shell.
//
// The exact series of the profile (profile_coefficients), each source
// summed to the orders its eccentricity needs (profile_term_count): every
// entry is within 1e-10 of the largest potential the source's unit dipole
// makes on the sphere. The sensors count by their direction alone (they are
// on the sphere of radius R). Coefficients, tables and sensor directions are
// made once (ProfileSeries, ProfileSensorSet) and shared by any number of
// calls.
//
// profile_series
//   Inputs:  profile (usable), bMax: the largest source eccentricity to be
//            asked for, below the innermost fraction
//   Outputs: the coefficient and recurrence tables
//   Errors:  as profile_series_table
// profile_sensor_set
//   Inputs:  sensors nSensors x 3 relative to the centre, none at it
// profile_lead_field
//   Inputs:  series, sensors, R (head radius), sources n x 3 relative to the
//            centre, each with |source| / R <= bMax
//   Outputs: leadField nSensors x 3n view (any leading dimension):
//            leadField(j, 3i + a) = potential (V for A m and S/m, lengths in
//            the unit of R) at sensor j of a unit dipole at source i along
//            axis a
//   Threads: sources are split among all cores; each writes its columns.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "shell/shell_profile.h"

namespace eegscan {

struct ProfileSeries {
  std::vector<double> kappa;  // 1 .. nTerms
  std::vector<double> nextRatio, prevRatio, twoNPlusOne;
  double bMax = 0.0;
};

struct ProfileSensorSet {
  long count = 0;
  long padded = 0;  // whole blocks of kProfileBlockSensors
  std::vector<double> x, y, z;  // unit directions, padded with the first
};

ProfileSeries profile_series(const ShellProfile& profile, double bMax);

ProfileSensorSet profile_sensor_set(const MatrixView& sensors);

void profile_lead_field(const ProfileSeries& series, const ProfileSensorSet& sensors, double R,
                        const MatrixView& sources, const MutableMatrixView& leadField);

}  // namespace eegscan
