/*
 * Builds a sphere head in two phases. It settles the shell profile from pemrick's defaults and the
 * options, and checks it. Only then does it fit the sphere to the electrodes, project them onto it
 * and scale the fractions to absolute radii. The profile checks throw before fit_sphere is called.
 */
#include "head/sphere_head.h"

#include <string>

#include "common/error_kind.h"
#include "head/project_onto_sphere.h"

namespace eegscan {

SphereHead sphere_head(const MatrixView& electrodes, const SphereHeadOptions& options) {
  ShellProfile profile = pemrick_profile();
  if (options.fractionsGiven) profile.fractions = options.fractions;
  if (options.conductivitiesGiven) profile.conductivities = options.conductivities;
  // One option alone keeps the other's default, which has three shells.
  if (options.fractionsGiven != options.conductivitiesGiven &&
      profile.fractions.size() != kPemrickShells) {
    throw EegscanError(ErrorKind::badInput,
                       "with " + std::to_string(profile.fractions.size()) +
                           " shells give both 'Radii' and 'Conductivities'");
  }
  const std::string problem = shell_profile_problem(profile);
  if (!problem.empty()) throw EegscanError(ErrorKind::badInput, problem);

  SphereHead head;
  head.fit = fit_sphere(electrodes, options.fit);
  head.electrodes.resize(3 * electrodes.rows);
  project_onto_sphere(electrodes, head.fit.centre, head.fit.radius,
                      matrix_view(head.electrodes.data(), electrodes.rows, 3));
  // Each radius is a fraction times the fitted radius, e.g. 0.8 of a fitted 9 gives 7.2.
  for (double fraction : profile.fractions) head.shellRadii.push_back(fraction * head.fit.radius);
  head.conductivities = profile.conductivities;
  return head;
}

}  // namespace eegscan
