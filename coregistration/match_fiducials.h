// Pairs the fiducials of a cap with those of a head by what they name:
// nasion, left and right preauricular points, each under any of its usual
// names, in any case:
//   nasion  'nasion', 'nas', 'nz', 'fidnz'
//   lpa     'lpa', 'fidt9'
//   rpa     'rpa', 'fidt10'
// (the names read_electrodes gives its fiducials).
//
// Inputs:
//   cap, head  the two sets: names and positions, one name per position
// Outputs:
//   capPoints, headPoints  the positions of the landmarks both sets have,
//              in the order nasion, lpa, rpa, row k of one paired with row
//              k of the other (each set row-major, 3 values per point)
//   returns    the number of pairs
// Errors (EegscanError): badInput for a name that is none of the above
// (the message lists them), for one landmark named twice in a set (Nz and
// nasion) and for fewer than three landmarks in common.
#pragma once

#include <string>
#include <vector>

#include "common/point3.h"

namespace eegscan {

struct Fiducials {
  std::vector<std::string> names;
  std::vector<Point3> positions;
};

int match_fiducials(const Fiducials& cap, const Fiducials& head, std::vector<Point3>& capPoints,
                    std::vector<Point3>& headPoints);

// The landmark a name stands for: 0 nasion, 1 lpa, 2 rpa, -1 none.
int fiducial_landmark(const std::string& name);

}  // namespace eegscan
