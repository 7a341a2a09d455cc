// Electrode positions, labels, unit and fiducials from a cap file, in every
// text format that labs meet. Host-free: the Octave gateway
// (mex/read_electrodes_gateway.cpp) and Python (eegscan.read_electrodes)
// call this one reader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eegscan {

// Larger than any electrode file: a cap of 1,000 electrodes takes about
// 50 kB, a head shape of 100,000 digitised points about 3 MB. A file above
// it is refused before a byte is read, so that a wrong path (a recording, a
// disk image) fails at once instead of filling the host's memory with
// half a million labels.
constexpr std::size_t kMaxElectrodeFileBytes = std::size_t{16} << 20;

struct ElectrodeFile {
  // nE x 3, one electrode per row, row-major: electrode k is
  // positions[3k .. 3k+2]. NaN where a table format says n/a.
  std::vector<double> positions;
  std::vector<std::string> labels;  // nE labels, UTF-8, in the file's order
  // "mm", "cm" or "m" as the file states it, as the format fixes it or as
  // the cap's size shows it (unit_from_size); "" when none of these tells.
  std::string unit;
  // Landmarks the file marks (Nz, LPA, RPA, FidNz, FidT9, FidT10, nasion,
  // ...), kept apart from the electrodes: names valid as struct fields,
  // positions row-major as above.
  std::vector<std::string> fiducialNames;
  std::vector<double> fiducialPositions;
};

// Reads the file at `path`, its format chosen by the extension (any case)
// or, for .txt and unknown extensions, by its content. Time and memory grow
// linearly with the file's size.
//
// Throws EegscanError(ErrorKind::file) for a path that cannot be read (a
// NUL in it, missing, not a regular file, above kMaxElectrodeFileBytes),
// content that is not text, a format that cannot be told (the message lists
// the supported ones), a malformed line or a coordinate beyond a double's
// range (the message names the file and the line), and a file without
// electrodes.
ElectrodeFile read_electrode_file(const std::string& path);

// The supported formats, one phrase ("ASA .elc, BIDS electrodes.tsv, ...").
const char* supported_electrode_formats();

// The unit of a Cartesian cap that states none, from r, half the largest
// extent of its positions (nE x 3, row-major; rows with NaN skipped) along
// x, y or z: a head's radius is 7-12 cm, so r in [0.04, 0.2] means m,
// [4, 20] cm and [40, 200] mm. "" for fewer than three positions or r in
// none of these ranges (a unit sphere among them).
std::string unit_from_size(const std::vector<double>& positions);

}  // namespace eegscan
