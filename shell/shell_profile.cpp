/*
 * Builds the default three-shell profile from the kPemrick tables and recognises that profile by
 * exact comparison. It also checks any profile for use, returning an empty string or a sentence
 * naming the first problem found.
 */
#include "shell/shell_profile.h"

#include <cmath>

namespace eegscan {

ShellProfile pemrick_profile() {
  return ShellProfile{{kPemrickFractions, kPemrickFractions + kPemrickShells},
                      {kPemrickConductivities, kPemrickConductivities + kPemrickShells}};
}

bool is_pemrick_profile(const ShellProfile& profile) {
  if (profile.fractions.size() != kPemrickShells ||
      profile.conductivities.size() != kPemrickShells) {
    return false;
  }
  for (int k = 0; k < kPemrickShells; ++k) {
    // Exact double comparison: a value matches only when it is the very same double as the table's
    // entry.
    if (profile.fractions[k] != kPemrickFractions[k] ||
        profile.conductivities[k] != kPemrickConductivities[k]) {
      return false;
    }
  }
  return true;
}

std::string shell_profile_problem(const ShellProfile& profile) {
  const std::size_t count = profile.fractions.size();
  if (count == 0) return "'Radii' must hold at least one radius";
  if (profile.conductivities.size() != count) {
    return "'Radii' and 'Conductivities' must have one value per shell (" +
           std::to_string(count) + " radii, " + std::to_string(profile.conductivities.size()) +
           " conductivities)";
  }
  double previous = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    const double r = profile.fractions[k];
    // The negated test also rejects NaN. Because previous starts at 0, the first fraction must
    // exceed zero; {0.5, 0.5, 1} fails at the second entry.
    if (!std::isfinite(r) || !(r > previous)) {
      return "'Radii' must be positive and strictly increasing";
    }
    previous = r;
    const double s = profile.conductivities[k];
    if (!std::isfinite(s) || !(s > 0.0)) {
      return "'Conductivities' must be positive finite numbers (S/m)";
    }
  }
  // Checked after the loop, so order and conductivity problems are reported before this one.
  if (profile.fractions.back() != 1.0) {
    return "'Radii' are fractions of the head radius: the last must be 1";
  }
  return "";
}

}  // namespace eegscan
