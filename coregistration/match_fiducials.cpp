/*
 * Pairs the nasion, lpa and rpa of a cap's fiducials with the head's by name. find_landmarks first
 * maps each set's names to landmark slots, rejecting unknown names and repeated landmarks.
 * match_fiducials then copies the positions of the landmarks both sets hold, in the fixed order
 * nasion, lpa, rpa, so that row k of one output pairs with row k of the other.
 */
#include "coregistration/match_fiducials.h"

#include <algorithm>
#include <cctype>

#include "common/error_kind.h"

namespace eegscan {

namespace {

// Indexed by the landmark numbers that fiducial_landmark returns; used only in messages.
const char* const kLandmarkNames[] = {"nasion", "lpa", "rpa"};

// Each landmark's position in a set, or -1; errors name the set.
void find_landmarks(const Fiducials& set, const char* which, int slot[3]) {
  // -1 marks a landmark the set lacks; a second name landing on a filled slot is a duplicate.
  slot[0] = slot[1] = slot[2] = -1;
  for (std::size_t k = 0; k < set.names.size(); ++k) {
    const int landmark = fiducial_landmark(set.names[k]);
    if (landmark < 0) {
      throw EegscanError(ErrorKind::badInput,
                         std::string(which) + " fiducial '" + set.names[k] +
                             "' is not a known landmark: the names are nasion (nas, nz, fidnz), "
                             "lpa (fidt9) and rpa (fidt10), in any case");
    }
    if (slot[landmark] >= 0) {
      throw EegscanError(ErrorKind::badInput,
                         std::string(which) + " fiducials name the " + kLandmarkNames[landmark] +
                             " twice ('" + set.names[slot[landmark]] + "' and '" + set.names[k] +
                             "')");
    }
    slot[landmark] = static_cast<int>(k);
  }
}

}  // namespace

int fiducial_landmark(const std::string& name) {
  std::string lower = name;
  // Casting through unsigned char keeps tolower defined for bytes above 127; matching is then
  // case-insensitive, so 'NZ' and 'Nasion' both give 0.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "nasion" || lower == "nas" || lower == "nz" || lower == "fidnz") return 0;
  if (lower == "lpa" || lower == "fidt9") return 1;
  if (lower == "rpa" || lower == "fidt10") return 2;
  return -1;
}

int match_fiducials(const Fiducials& cap, const Fiducials& head, std::vector<Point3>& capPoints,
                    std::vector<Point3>& headPoints) {
  int capSlot[3], headSlot[3];
  find_landmarks(cap, "the cap's", capSlot);
  find_landmarks(head, "the head's", headSlot);
  // Cleared first so that nothing from an earlier call stays in the outputs.
  capPoints.clear();
  headPoints.clear();
  std::string missing;
  for (int landmark = 0; landmark < 3; ++landmark) {
    if (capSlot[landmark] >= 0 && headSlot[landmark] >= 0) {
      capPoints.push_back(cap.positions[capSlot[landmark]]);
      headPoints.push_back(head.positions[headSlot[landmark]]);
    } else {
      missing += std::string(missing.empty() ? "" : ", ") + kLandmarkNames[landmark];
    }
  }
  // There are only three landmarks, so any absence leaves fewer than three pairs and throws; a
  // call that returns therefore always returns 3.
  if (capPoints.size() < 3) {
    throw EegscanError(ErrorKind::badInput,
                       "a fit by fiducials needs the nasion, lpa and rpa of both the cap and the "
                       "head; missing on one side: " + missing);
  }
  return static_cast<int>(capPoints.size());
}

}  // namespace eegscan
