// The parsers of read_electrode_file, one per format, over lines of UTF-8
// text. Each throws EegscanError(ErrorKind::file) naming the file and the
// line of the first fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eegscan {

enum class ElectrodeFormat { elc, tsv, csv, sfp, xyz, loc, ced, elp, csd, thetaPhiTxt, xyzTxt, pos, hsp };

// What a parser found, before fiducials are set apart and the unit judged.
struct ParsedElectrodes {
  std::vector<double> positions;  // row-major n x 3
  std::vector<std::string> labels;
  std::string unit;           // as the file states it, or ""
  bool cartesian = true;      // false: directions on the unit sphere, no unit
  // Points the format itself marks as landmarks (BESA type FID, .hsp's %F,
  // .pos's nasion/left/right), besides those known by their label.
  std::vector<std::string> fiducialNames;
  std::vector<double> fiducialPositions;
};

// The format of a lower-case extension (".elc"); false for .txt and every
// extension that does not fix one.
bool format_from_extension(const std::string& extension, ElectrodeFormat* format);

// The format told by the content; throws when it cannot be told.
ElectrodeFormat format_from_content(const std::vector<std::string_view>& lines,
                                    const std::string& path);

ParsedElectrodes parse_electrodes(ElectrodeFormat format,
                                  const std::vector<std::string_view>& lines,
                                  const std::string& path);

}  // namespace eegscan
