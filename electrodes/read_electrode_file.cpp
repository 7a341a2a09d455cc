/*
 * Reads a cap file into an ElectrodeFile: the bytes are decoded and cut into lines, the format
 * comes from the extension or else from the content, and the parsed rows are split by label into
 * electrodes and landmarks. Landmark names must be distinct field names, and at least one
 * electrode must remain. A missing unit comes, for TSV, from a BIDS sidecar, and then, for
 * Cartesian caps, from their extent.
 */
#include "electrodes/read_electrode_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/error_kind.h"
#include "electrodes/electrode_formats.h"
#include "electrodes/electrode_text.h"

namespace eegscan {

namespace {

// Lower-cases ASCII letters only; every other byte, including the bytes of UTF-8 characters,
// passes through unchanged.
std::string lower_text(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string extension_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory, so 'caps.v2/cap' has no extension; the dot
  // is kept, so '/a/Cap.ELC' gives '.elc'.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return lower_text(path.substr(dot));
}

// BIDS keeps the unit in <prefix>_coordsystem.json beside
// <prefix>_electrodes.tsv ("EEGCoordinateUnits": "mm").
std::string sidecar_unit(const std::string& path) {
  const std::string suffix = "electrodes.tsv";
  if (path.size() < suffix.size() ||
      lower_text(path.substr(path.size() - suffix.size())) != suffix) {
    return "";
  }
  // The tail is matched in any case and the prefix is kept, so 'sub-01_electrodes.tsv' looks for
  // 'sub-01_coordsystem.json'.
  const std::string sidecar = path.substr(0, path.size() - suffix.size()) + "coordsystem.json";
  struct stat status;
  // A missing sidecar leaves the unit unknown; one that exists but cannot be read or decoded
  // throws, and one above 1 MiB is refused.
  if (::stat(sidecar.c_str(), &status) != 0) return "";
  const std::string text = decode_text(read_regular_file(sidecar, std::size_t{1} << 20), sidecar);
  const std::size_t key = text.find("\"EEGCoordinateUnits\"");
  if (key == std::string::npos) return "";
  // 20 is the length of the quoted key (18 letters and two quotes); only whitespace may lie
  // between it and the colon.
  std::size_t k = key + 20;
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r')) ++k;
  if (k >= text.size() || text[k] != ':') return "";
  // The value is the next quoted string, taken without handling escapes; a unit other than mm, cm
  // or m gives ''.
  const std::size_t open = text.find('"', k);
  const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
  if (close == std::string::npos) return "";
  const std::string unit = text.substr(open + 1, close - open - 1);
  return unit == "mm" || unit == "cm" || unit == "m" ? unit : "";
}

// Labels that name a landmark rather than an electrode, in lower case.
bool is_fiducial_label(const std::string& label) {
  static const char* const kFiducials[] = {"nz",  "nas",   "nasion", "lpa",   "rpa",
                                           "fidnz", "fidt9", "fidt10"};
  const std::string lowered = lower_text(label);
  for (const char* name : kFiducials) {
    if (lowered == name) return true;
  }
  return false;
}

bool is_field_name(const std::string& name) {
  // A letter, then letters, digits or underscores, at most 63 in all: 'FidT9' passes, '9T' and
  // 'L-PA' fail.
  if (name.empty() || name.size() > 63) return false;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  return std::all_of(name.begin(), name.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

}  // namespace

const char* supported_electrode_formats() {
  return "ASA .elc, BIDS electrodes .tsv, .csv (name x y z), BESA/EGI .sfp, BESA .elp, "
         ".xyz, EEGLAB .loc/.locs and .ced, CSD toolbox .csd, Polhemus .pos and .hsp, "
         "and .txt (label theta phi, or label x y z)";
}

std::string unit_from_size(const std::vector<double>& positions) {
  // Half the largest extent along an axis: the head's radius for a cap that
  // covers the scalp, whatever side of it the origin is on.
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  std::size_t used = 0;
  // The test k + 2 < size ignores a trailing partial row; a row with any NaN or Inf is skipped and
  // not counted in used.
  for (std::size_t k = 0; k + 2 < positions.size(); k += 3) {
    const double* p = &positions[k];
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
    ++used;
  }
  if (used < 3) return "";
  const double r = 0.5 * std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  // E.g. x from -80 to 85, with smaller y and z extents, gives r = 82.5, so mm; r = 30 lies
  // between the ranges and gives ''.
  if (r >= 0.04 && r <= 0.2) return "m";
  if (r >= 4.0 && r <= 20.0) return "cm";
  if (r >= 40.0 && r <= 200.0) return "mm";
  return "";
}

ElectrodeFile read_electrode_file(const std::string& path) {
  std::string text = decode_text(read_regular_file(path, kMaxElectrodeFileBytes), path);
  const std::vector<std::string_view> lines = split_lines(text);
  ElectrodeFormat format;
  if (!format_from_extension(extension_of(path), &format)) {
    format = format_from_content(lines, path);
  }
  ParsedElectrodes parsed = parse_electrodes(format, lines, path);
  // A unit stated in the TSV itself takes precedence over the sidecar.
  if (format == ElectrodeFormat::tsv && parsed.unit.empty()) parsed.unit = sidecar_unit(path);

  ElectrodeFile file;
  // Landmarks the parser separated come first; landmark labels found among the rows are appended
  // after them.
  file.fiducialNames = std::move(parsed.fiducialNames);
  file.fiducialPositions = std::move(parsed.fiducialPositions);
  const std::size_t n = parsed.labels.size();
  file.positions.reserve(3 * n);
  file.labels.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    // parsed.positions holds three doubles per label, row-major, so row k starts at 3k.
    const double* point = &parsed.positions[3 * k];
    if (is_fiducial_label(parsed.labels[k])) {
      file.fiducialNames.push_back(std::move(parsed.labels[k]));
      file.fiducialPositions.insert(file.fiducialPositions.end(), point, point + 3);
    } else {
      file.labels.push_back(std::move(parsed.labels[k]));
      file.positions.insert(file.positions.end(), point, point + 3);
    }
  }
  // Each name is compared exactly with every earlier one, so 'Nz' and 'nz' are not duplicates.
  for (std::size_t k = 0; k < file.fiducialNames.size(); ++k) {
    const std::string& name = file.fiducialNames[k];
    if (!is_field_name(name)) {
      throw EegscanError(ErrorKind::file, path + ": the landmark name '" + name +
                                              "' is not a valid field name");
    }
    for (std::size_t j = 0; j < k; ++j) {
      if (file.fiducialNames[j] == name) {
        throw EegscanError(ErrorKind::file, path + ": the landmark " + name + " appears twice");
      }
    }
  }
  if (file.labels.empty()) throw EegscanError(ErrorKind::file, path + " holds no electrodes");
  file.unit = parsed.unit;
  // Only electrodes, not landmarks, feed the size guess, and only for Cartesian positions.
  if (file.unit.empty() && parsed.cartesian) file.unit = unit_from_size(file.positions);
  return file;
}

}  // namespace eegscan
