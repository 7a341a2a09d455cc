// ShellProfile: the layers of a spherical head, from the inside out: the
// outer radius of each shell as a fraction of the head's radius (increasing,
// the last exactly 1) and its conductivity in S/m (all > 0).
//
// The profile of pemrick's series (0.8, 0.9, 1 and 0.2, 0.0131, 0.2 S/m) is
// the default of every sphere head; a head with that profile keeps
// shell_lead_field's numbers to the bit, any other goes through
// profile_lead_field.
#pragma once

#include <string>
#include <vector>

namespace eegscan {

struct ShellProfile {
  std::vector<double> fractions;       // outer radius of each shell / head radius
  std::vector<double> conductivities;  // S/m, same count
};

constexpr int kPemrickShells = 3;
inline constexpr double kPemrickFractions[kPemrickShells] = {0.8, 0.9, 1.0};
inline constexpr double kPemrickConductivities[kPemrickShells] = {0.2, 0.0131, 0.2};

ShellProfile pemrick_profile();

// True when the profile is pemrick's, number for number.
bool is_pemrick_profile(const ShellProfile& profile);

// Empty when the profile is usable; otherwise what is wrong with it, as a
// sentence naming the option ("Radii", "Conductivities").
std::string shell_profile_problem(const ShellProfile& profile);

}  // namespace eegscan
