/*
 * Turns the lines of an electrode-position text file into ParsedElectrodes: one label per
 * electrode, three position values each, and for some formats separate fiducial names and
 * positions, a unit or a cartesian flag. The caller picks a format with format_from_extension or
 * format_from_content and calls parse_electrodes. That function hands the lines to parse_elc,
 * parse_table, parse_ced, parse_pos, parse_hsp, or parse_columns for the one-electrode-per-line
 * formats. All parsers share the trimming, splitting and locale-free number helpers, and they
 * report each problem as an EegscanError of kind file naming the path and the 1-based line.
 * Angle-based formats become points on the unit sphere.
 */
#include "electrodes/electrode_formats.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/error_kind.h"
#include "electrodes/read_electrode_file.h"

namespace eegscan {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Never returns, which lets callers use it where a value or a further branch would otherwise be
// needed.
[[noreturn]] void malformed(const std::string& path, std::size_t line, const std::string& what) {
  throw EegscanError(ErrorKind::file, path + ", line " + std::to_string(line) + ": " + what);
}

// Only space, tab, vertical tab and form feed count as white space.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// ASCII-only lower casing, independent of the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive on text only: lowerWord must already be lower case, so 'NaN' in the text
// matches 'nan'.
bool equals_lower(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (lower(text[k]) != lowerWord[k]) return false;
  }
  return true;
}

std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

// Fields separated by runs of white space.
void split_whitespace(std::string_view line, std::vector<std::string_view>* fields) {
  // A blank line gives no fields, and empty fields never appear.
  fields->clear();
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && is_space(line[k])) ++k;
    const std::size_t begin = k;
    while (k < line.size() && !is_space(line[k])) ++k;
    if (k > begin) fields->push_back(line.substr(begin, k - begin));
  }
}

// Fields between single separators, each trimmed and stripped of one pair
// of enclosing double quotes.
void split_on(std::string_view line, char separator, std::vector<std::string_view>* fields) {
  // Unlike split_whitespace it keeps empty fields: 'a,,b' gives 'a', '' and 'b', a trailing
  // separator adds a final empty field, and an empty line gives one empty field.
  fields->clear();
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = line.find(separator, begin);
    std::string_view field = trim(line.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
      field = field.substr(1, field.size() - 2);
    }
    fields->push_back(field);
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
}

// A field as a message quotes it: at most 40 bytes, cut at a character
// boundary, so that a hostile file cannot make the message long or cut a
// UTF-8 sequence where the host shortens it.
std::string quoted(std::string_view field) {
  constexpr std::size_t kMost = 40;
  if (field.size() <= kMost) return "'" + std::string(field) + "'";
  // The loop steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls before a
  // multibyte character. If byte 40 is the second byte of a two-byte character, end becomes 39.
  std::size_t end = kMost;
  while (end > 0 && (static_cast<unsigned char>(field[end]) & 0xC0) == 0x80) --end;
  return "'" + std::string(field.substr(0, end)) + "...'";
}

bool is_comment(std::string_view trimmed) {
  // front() needs a non-empty line; every caller tests for empty first.
  return trimmed.front() == '#' || (trimmed.size() >= 2 && trimmed[0] == '/' && trimmed[1] == '/');
}

enum class Number { ok, notNumber, notFinite };

// A decimal number in C syntax (sign, digits, point, exponent), or NaN
// (a missing value); never the host's locale. inf and values beyond the
// range of a double are not finite.
Number parse_number(std::string_view text, double* value) {
  // The syntax is checked here before from_chars, so only plain decimal forms reach it; '1e', '.',
  // '1.2.3' and '0x1' are notNumber.
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
  // A sign before nan is accepted and dropped.
  if (equals_lower(body, "nan")) {
    *value = std::numeric_limits<double>::quiet_NaN();
    return Number::ok;
  }
  if (equals_lower(body, "inf") || equals_lower(body, "infinity")) return Number::notFinite;
  std::size_t k = 0;
  std::size_t digits = 0;
  while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k, ++digits;
  if (k < body.size() && body[k] == '.') {
    ++k;
    while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k, ++digits;
  }
  // At least one digit before or after the point is needed: '.5' and '5.' pass, '.' fails.
  if (digits == 0) return Number::notNumber;
  if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
    ++k;
    if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
    const std::size_t exponentStart = k;
    while (k < body.size() && body[k] >= '0' && body[k] <= '9') ++k;
    // An exponent marker needs digits, so '2e+' is notNumber.
    if (k == exponentStart) return Number::notNumber;
  }
  // Trailing text of any kind, such as '3mm', makes the whole field not a number.
  if (k != body.size()) return Number::notNumber;
  // from_chars takes no leading '+'.
  const std::string_view digitsText = text.front() == '+' ? text.substr(1) : text;
  // Example: '-1.5e3' passes the checks with digits 2 and k at the end, and from_chars reads it as
  // -1500.
  const auto result = std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(),
                                      *value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow or underflow: strtod tells which (HUGE_VAL, or 0 and the
    // subnormals, which are kept).
    const std::string copy(digitsText);
    *value = std::strtod(copy.c_str(), nullptr);
    // Example: '1e400' gives HUGE_VAL and notFinite; '1e-400' gives zero or a subnormal and is ok.
    if (!std::isfinite(*value)) return Number::notFinite;
    return Number::ok;
  }
  return result.ec == std::errc() ? Number::ok : Number::notNumber;
}

bool is_number(std::string_view text) {
  double value;
  // Infinities count as numbers here, so layout checks pass and field_value later gives the
  // specific not-finite message.
  return parse_number(text, &value) != Number::notNumber;
}

bool is_whole_number(std::string_view text) {
  // Digits only: no sign, point or exponent, and never empty.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The number of a field, or a malformed-line error that says what it is.
double field_value(const std::string& path, std::size_t line, std::string_view field,
                   const char* meaning) {
  double value = 0.0;
  switch (parse_number(field, &value)) {
    // NaN passes through as an ok value, so a 'nan' field becomes a missing coordinate.
    case Number::ok:
      return value;
    case Number::notFinite:
      malformed(path, line, quoted(field) + " is not a finite number (" + meaning + ")");
    case Number::notNumber:
      // Falls out of the switch to the not-a-number message; malformed never returns, so no value
      // is needed after it.
      break;
  }
  malformed(path, line, quoted(field) + " is not a number (" + meaning + ")");
}

void add(ParsedElectrodes* parsed, std::string_view label, double x, double y, double z) {
  // positions grows by three per label, keeping positions.size() == 3 * labels.size().
  parsed->positions.insert(parsed->positions.end(), {x, y, z});
  parsed->labels.emplace_back(label);
}

void add_polar_loc(ParsedElectrodes* parsed, std::string_view label, double theta,
                   double radius) {
  // EEGLAB's polar form: theta the azimuth from the nose toward the right
  // ear, radius the angle from the vertex as a share of 180 degrees.
  const double azimuth = theta * kDegree;
  // Example: theta 90 and radius 0.5 make azimuth and polar both pi/2 and give (1, 0, 0) on the
  // unit sphere; radius 0 gives (0, 0, 1) for any theta.
  const double polar = radius * 3.14159265358979323846;
  add(parsed, label, std::sin(polar) * std::sin(azimuth), std::sin(polar) * std::cos(azimuth),
      std::cos(polar));
}

void add_besa_spherical(ParsedElectrodes* parsed, std::string_view label, double theta, double phi) {
  // BESA's spherical form: theta the angle from the vertex, negative on the
  // left; phi the azimuth from the right ear toward the nose.
  const double t = theta * kDegree;
  const double p = phi * kDegree;
  // Example: theta 90, phi 0 gives (1, 0, 0); theta -90 gives (-1, 0, 0); theta 90, phi 90 gives
  // (0, 1, 0).
  add(parsed, label, std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t));
}

// Every non-blank, non-comment line in turn, with its 1-based number.
template <class Visit>
void for_data_lines(const std::vector<std::string_view>& lines, Visit&& visit) {
  // Lines are trimmed before the test, and k + 1 counts every line, blank and comment lines
  // included, so the numbers in messages match the file.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string_view line = trim(lines[k]);
    if (line.empty() || is_comment(line)) continue;
    visit(line, k + 1);
  }
}

// ---------------------------------------------------------------- .elc

bool is_identifier_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// A lone word: a block name (Positions, Labels, Polygons) or a label.
bool is_lone_word(std::string_view line) {
  // Letters, digits and underscores, starting with a letter or an underscore: 'Fz' and 'A1'
  // qualify, '1' and 'x=3' do not.
  if (line.empty() || !is_identifier_start(line.front())) return false;
  for (char c : line) {
    if (!is_identifier_start(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// "Key= value", "Key value" or "Key=value" with a key the format defines;
// the value in *value.
bool elc_key(std::string_view line, std::string_view* key, std::string_view* value) {
  static const char* const kKeys[] = {"NumberPositions", "UnitPosition", "ReferenceLabel",
                                      "NumberPolygons",  "TypePolygons", "NumberLabels",
                                      "UnitPolygons"};
  for (const char* candidate : kKeys) {
    const std::string_view name(candidate);
    // Keys match case-sensitively, as a prefix of the line.
    if (line.size() < name.size() || line.substr(0, name.size()) != name) continue;
    std::string_view rest = line.substr(name.size());
    // The key must end at white space, '=' or the line end, so a longer word that only begins with
    // a key is not taken.
    if (!rest.empty() && !is_space(rest.front()) && rest.front() != '=') continue;
    rest = trim(rest);
    // Example: 'NumberPositions=\t64' and 'NumberPositions 64' both give the value '64'; the value
    // may be empty.
    if (!rest.empty() && rest.front() == '=') rest = trim(rest.substr(1));
    *key = name;
    *value = rest;
    return true;
  }
  return false;
}

ParsedElectrodes parse_elc(const std::vector<std::string_view>& lines, const std::string& path) {
  ParsedElectrodes parsed;
  std::vector<std::string> inlineLabels;
  std::vector<std::string> labels;
  long count = -1;
  std::size_t countLine = 0;
  std::size_t labelsLine = 0;
  enum class Block { none, positions, labels, other } block = Block::none;
  std::vector<std::string_view> fields;
  for_data_lines(lines, [&](std::string_view line, std::size_t number) {
    // Each position adds an empty placeholder label, so parsed.labels.size() counts the positions
    // read so far; the real labels replace the placeholders at the end.
    const std::size_t nPositions = parsed.labels.size();
    // In a Labels block, words are labels until all are read.
    const bool labelsComplete =
        count >= 0 ? labels.size() >= static_cast<std::size_t>(count)
                   : nPositions > 0 && labels.size() >= nPositions;
    std::string_view key;
    std::string_view value;
    // While a Labels block is incomplete, key lines such as 'UnitPosition mm' are read as label
    // words. Without a count, the block is complete once it holds as many labels as positions
    // already read, which needs at least one position.
    if ((block != Block::labels || labelsComplete) && elc_key(line, &key, &value)) {
      if (key == "NumberPositions") {
        double n = 0.0;
        // !(n >= 0.0) also rejects NaN, and the 1e9 bound keeps the cast to long in range.
        if (parse_number(value, &n) != Number::ok || !(n >= 0.0) || n != std::floor(n) || n > 1e9) {
          malformed(path, number, "NumberPositions " + quoted(value) + " is not a whole number");
        }
        count = static_cast<long>(n);
        countLine = number;
      } else if (key == "UnitPosition") {
        const std::string unit = lower_text(value);
        if (unit != "mm" && unit != "cm" && unit != "m") {
          malformed(path, number, "unit " + quoted(value) + " is not mm, cm or m");
        }
        parsed.unit = unit;
      }
      return;  // the other keys say nothing this reader needs
    }
    if (is_lone_word(line)) {
      const bool blockName = line == "Positions" || line == "Labels" || line == "Polygons";
      // Block names always switch block. Any other lone word switches only outside an incomplete
      // Labels block, starting a block whose lines are ignored until the next block name, even in
      // the middle of Positions.
      if (block != Block::labels || blockName || labelsComplete) {
        if (line == "Positions") {
          block = Block::positions;
        } else if (line == "Labels") {
          block = Block::labels;
          labelsLine = number;
        } else {
          block = Block::other;  // Polygons and blocks this reader skips
        }
        return;
      }
    }
    switch (block) {
      case Block::positions: {
        std::string_view label;
        std::string_view rest = line;
        // Example: 'Fz: 0.1 85 20' gives the inline label 'Fz' and three numbers; without a colon
        // the label is empty.
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
          label = trim(line.substr(0, colon));
          rest = trim(line.substr(colon + 1));
        }
        split_whitespace(rest, &fields);
        // is_number first gives one message for a wrong shape; field_value then reports a
        // non-finite value on its own.
        if (fields.size() != 3 || !is_number(fields[0]) || !is_number(fields[1]) ||
            !is_number(fields[2])) {
          malformed(path, number, "a position needs three numbers");
        }
        const double x = field_value(path, number, fields[0], "x");
        const double y = field_value(path, number, fields[1], "y");
        const double z = field_value(path, number, fields[2], "z");
        add(&parsed, "", x, y, z);
        inlineLabels.emplace_back(label);
        break;
      }
      case Block::labels:
        split_whitespace(line, &fields);
        // Labels are split on white space, so one line may hold several labels.
        for (std::string_view word : fields) labels.emplace_back(word);
        break;
      case Block::other:
        break;
      case Block::none:
        // Only keys may come before the first block name; any other data line there is an error.
        malformed(path, number, "text before the Positions block");
    }
  });
  const std::size_t nPositions = inlineLabels.size();
  if (labels.empty()) {
    // Inline labels are used only when no Labels block gave any and every position carries one; a
    // single unnamed position leaves labels empty and triggers the label-count error below.
    bool allNamed = nPositions > 0;
    for (const std::string& label : inlineLabels) allNamed = allNamed && !label.empty();
    if (allNamed) labels = inlineLabels;
  }
  // A declared count must equal the positions actually read, and the error points at the count's
  // line.
  if (count >= 0 && static_cast<std::size_t>(count) != nPositions) {
    malformed(path, countLine, "NumberPositions says " + std::to_string(count) + ", the file holds " +
                                   std::to_string(nPositions) + " positions");
  }
  if (labels.size() != nPositions) {
    malformed(path, std::max(labelsLine, countLine),
              std::to_string(nPositions) + " positions but " + std::to_string(labels.size()) +
                  " labels");
  }
  // Replaces the placeholders with exactly one label per position, as checked just above.
  parsed.labels = std::move(labels);
  return parsed;
}

// ------------------------------------------------------- .tsv and .csv

ParsedElectrodes parse_table(const std::vector<std::string_view>& lines, const std::string& path,
                             char separator) {
  // Every line counts here: '#' may begin a label.
  std::size_t headerLine = 0;
  // The header is the first line with any non-blank text.
  for (std::size_t k = 0; k < lines.size() && headerLine == 0; ++k) {
    if (!trim(lines[k]).empty()) headerLine = k + 1;
  }
  if (headerLine == 0) throw EegscanError(ErrorKind::file, path + " is empty");
  std::vector<std::string_view> fields;
  split_on(lines[headerLine - 1], separator, &fields);
  const std::size_t nColumns = fields.size();
  static const char* const kWanted[] = {"name", "x", "y", "z"};
  std::size_t columns[4];
  for (int c = 0; c < 4; ++c) {
    columns[c] = nColumns;
    // For each wanted name, the first header column matching it case-insensitively wins; extra
    // columns are allowed and ignored.
    for (std::size_t k = 0; k < nColumns && columns[c] == nColumns; ++k) {
      if (equals_lower(fields[k], kWanted[c])) columns[c] = k;
    }
    if (columns[c] == nColumns) {
      malformed(path, headerLine, std::string("the header names no column '") + kWanted[c] + "'");
    }
  }
  ParsedElectrodes parsed;
  for (std::size_t k = headerLine; k < lines.size(); ++k) {
    const std::size_t number = k + 1;
    if (trim(lines[k]).empty()) continue;
    split_on(lines[k], separator, &fields);
    // Every row must split into the header's field count, so a separator inside a quoted label
    // adds a field and the row is rejected.
    if (fields.size() != nColumns) {
      malformed(path, number, std::to_string(fields.size()) + " fields where the header has " +
                                  std::to_string(nColumns));
    }
    const std::string_view label = fields[columns[0]];
    // 'n/a' as a name, in any case, counts as no name.
    if (label.empty() || equals_lower(label, "n/a")) malformed(path, number, "no electrode name");
    double point[3];
    for (int c = 0; c < 3; ++c) {
      const std::string_view field = fields[columns[c + 1]];
      // 'n/a' becomes NaN in either table. An empty coordinate becomes NaN only in CSV; in TSV it
      // reaches field_value and is reported as not a number.
      if (equals_lower(field, "n/a") || (field.empty() && separator == ',')) {
        point[c] = std::numeric_limits<double>::quiet_NaN();
      } else {
        point[c] = field_value(path, number, field, kWanted[c + 1]);
      }
    }
    add(&parsed, label, point[0], point[1], point[2]);
  }
  return parsed;
}

// ------------------------------------------ one electrode per line

ParsedElectrodes parse_columns(const std::vector<std::string_view>& lines, const std::string& path,
                               ElectrodeFormat format) {
  // Handles sfp, xyz, xyzTxt, loc, thetaPhiTxt, elp and csd: one electrode per line, split on
  // white space, with blank and comment lines skipped.
  ParsedElectrodes parsed;
  std::vector<std::string_view> fields;
  std::size_t firstLine = 0;
  for_data_lines(lines, [&](std::string_view line, std::size_t number) {
    // The first data line is remembered so that the optional headers of xyzTxt and thetaPhiTxt are
    // recognised only there.
    if (firstLine == 0) firstLine = number;
    const bool first = number == firstLine;
    split_whitespace(line, &fields);
    auto need = [&](std::size_t count, const char* shape) {
      if (fields.size() != count) {
        malformed(path, number, std::to_string(fields.size()) + " fields, expected " +
                                    std::to_string(count) + " (" + shape + ")");
      }
    };
    switch (format) {
      case ElectrodeFormat::sfp: {
        need(4, "label x y z");
        const char* shape = "label x y z";
        add(&parsed, fields[0], field_value(path, number, fields[1], shape),
            field_value(path, number, fields[2], shape), field_value(path, number, fields[3], shape));
        break;
      }
      case ElectrodeFormat::xyzTxt: {
        // Cap makers' label x y z, with or without a header line.
        if (first && fields.size() == 4 && equals_lower(fields[1], "x") &&
            equals_lower(fields[2], "y") && equals_lower(fields[3], "z")) {
          // A first line of any word followed by x, y and z is a header and is skipped; the same
          // line later is data and fails on 'x'.
          return;
        }
        need(4, "label x y z");
        const char* shape = "label x y z";
        add(&parsed, fields[0], field_value(path, number, fields[1], shape),
            field_value(path, number, fields[2], shape), field_value(path, number, fields[3], shape));
        break;
      }
      case ElectrodeFormat::xyz: {
        need(5, "number x y z label");
        const char* shape = "number x y z label";
        // The index is parsed only to reject a non-number; its value is discarded.
        field_value(path, number, fields[0], shape);
        add(&parsed, fields[4], field_value(path, number, fields[1], shape),
            field_value(path, number, fields[2], shape), field_value(path, number, fields[3], shape));
        break;
      }
      case ElectrodeFormat::loc: {
        need(4, "number theta radius label");
        const char* shape = "number theta radius label";
        field_value(path, number, fields[0], shape);
        const double theta = field_value(path, number, fields[1], shape);
        const double radius = field_value(path, number, fields[2], shape);
        std::string_view label = fields[3];
        while (!label.empty() && label.back() == '.') label.remove_suffix(1);  // old padding
        // Example: 'Fz..' becomes 'Fz'; a label made only of dots becomes empty and is rejected.
        if (label.empty()) malformed(path, number, "an empty label");
        add_polar_loc(&parsed, label, theta, radius);
        break;
      }
      case ElectrodeFormat::thetaPhiTxt: {
        // Cap makers' "Site Theta Phi" in BESA's angles, header optional.
        if (first && fields.size() == 3 && equals_lower(fields[1], "theta") &&
            equals_lower(fields[2], "phi")) {
          return;
        }
        need(3, "label theta phi");
        const char* shape = "label theta phi";
        add_besa_spherical(&parsed, fields[0], field_value(path, number, fields[1], shape),
                           field_value(path, number, fields[2], shape));
        break;
      }
      case ElectrodeFormat::elp: {
        // BESA: [type] label theta phi, type EEG, POL, FID, ...
        const char* shape = "[type] label theta phi";
        if (fields.size() < 3 || fields.size() > 4) {
          malformed(path, number, std::to_string(fields.size()) + " fields, expected 3 or 4 (" +
                                      shape + ")");
        }
        // first is 1 when a type precedes the label and 0 otherwise, as in 'FID Nz 90 90' and 'Fz
        // 45 90'.
        const std::size_t first = fields.size() - 3;
        const double theta = field_value(path, number, fields[first + 1], shape);
        const double phi = field_value(path, number, fields[first + 2], shape);
        // Only an explicit FID type, in any case, makes a fiducial, and other types are read as
        // electrodes. The temporary ParsedElectrodes reuses the angle conversion without touching
        // the electrode lists.
        if (first == 1 && equals_lower(fields[0], "fid")) {
          ParsedElectrodes one;
          add_besa_spherical(&one, fields[1], theta, phi);
          parsed.fiducialNames.emplace_back(fields[1]);
          parsed.fiducialPositions.insert(parsed.fiducialPositions.end(), one.positions.begin(),
                                          one.positions.end());
        } else {
          add_besa_spherical(&parsed, fields[first], theta, phi);
        }
        break;
      }
      case ElectrodeFormat::csd: {
        // label theta phi radius X Y Z [off-sphere], X toward the nose and
        // Y toward the left ear: turned into x right, y front, z up.
        const char* shape = "label theta phi radius x y z";
        if (fields.size() < 7 || fields.size() > 8) {
          malformed(path, number, std::to_string(fields.size()) + " fields, expected 7 or 8 (" +
                                      shape + " [off-sphere])");
        }
        // Every field after the label must be a finite number or NaN, including the angles and the
        // optional off-sphere value, although only X, Y and Z are kept.
        for (std::size_t k = 1; k < fields.size(); ++k) field_value(path, number, fields[k], shape);
        const double x = field_value(path, number, fields[4], shape);
        const double y = field_value(path, number, fields[5], shape);
        const double z = field_value(path, number, fields[6], shape);
        // Example: file (0, 1, 0), toward the left ear, becomes (-1, 0, 0).
        add(&parsed, fields[0], -y, x, z);
        break;
      }
      default:
        break;
    }
  });
  // Only the formats read from x y z columns are flagged cartesian; loc, thetaPhiTxt, elp and csd
  // get false.
  parsed.cartesian = format == ElectrodeFormat::sfp || format == ElectrodeFormat::xyz ||
                     format == ElectrodeFormat::xyzTxt;
  return parsed;
}

// ---------------------------------------------------------------- .ced

ParsedElectrodes parse_ced(const std::vector<std::string_view>& lines, const std::string& path) {
  std::size_t headerLine = 0;
  for (std::size_t k = 0; k < lines.size() && headerLine == 0; ++k) {
    if (!trim(lines[k]).empty()) headerLine = k + 1;
  }
  if (headerLine == 0) throw EegscanError(ErrorKind::file, path + " is empty");
  const std::string_view header = lines[headerLine - 1];
  // A tab anywhere in the header makes every line split on tabs, which keeps empty fields.
  // Otherwise runs of white space split the lines, no field is ever empty, and a blank cell shows
  // up as a short row.
  const bool tabs = header.find('\t') != std::string_view::npos;
  std::vector<std::string_view> fields;
  auto split = [&](std::string_view line) {
    if (tabs) {
      split_on(line, '\t', &fields);
    } else {
      split_whitespace(line, &fields);
    }
  };
  split(header);
  const std::size_t nColumns = fields.size();
  auto column = [&](const char* name) {
    for (std::size_t k = 0; k < nColumns; ++k) {
      if (equals_lower(fields[k], name)) return k;
    }
    return nColumns;
  };
  const std::size_t labelColumn = column("labels");
  const std::size_t xColumn = column("x");
  const std::size_t yColumn = column("y");
  const std::size_t zColumn = column("z");
  const std::size_t thetaColumn = column("theta");
  const std::size_t radiusColumn = column("radius");
  if (labelColumn == nColumns) malformed(path, headerLine, "the header names no column 'labels'");
  const bool hasXyz = xColumn < nColumns && yColumn < nColumns && zColumn < nColumns;
  const bool hasPolar = thetaColumn < nColumns && radiusColumn < nColumns;
  if (!hasXyz && !hasPolar) {
    malformed(path, headerLine, "the header names neither X, Y and Z nor theta and radius");
  }
  // Cartesian when the first electrode has X, Y and Z, polar otherwise: one
  // form for the whole file, so that all positions share a unit.
  int useXyz = -1;
  ParsedElectrodes parsed;
  for (std::size_t k = headerLine; k < lines.size(); ++k) {
    const std::size_t number = k + 1;
    if (trim(lines[k]).empty()) continue;
    split(lines[k]);
    if (fields.size() != nColumns) {
      malformed(path, number, std::to_string(fields.size()) + " fields where the header has " +
                                  std::to_string(nColumns));
    }
    const std::string_view label = fields[labelColumn];
    if (label.empty()) malformed(path, number, "no electrode label");
    if (useXyz < 0) {
      // Decided once, on the first data row, and kept for all later rows; with white-space
      // splitting no field is empty, so this reduces to hasXyz.
      useXyz = hasXyz && !fields[xColumn].empty() && !fields[yColumn].empty() &&
               !fields[zColumn].empty();
    }
    if (useXyz) {
      // EEGLAB's X points to the nose and Y to the left ear.
      const double x = field_value(path, number, fields[xColumn], "X");
      const double y = field_value(path, number, fields[yColumn], "Y");
      const double z = field_value(path, number, fields[zColumn], "Z");
      // Example: X 1 and Y 0, toward the nose, become (0, 1, 0); Y 1 becomes x = -1.
      add(&parsed, label, -y, x, z);
    } else {
      // Reached only when the first row lacked X, Y or Z; from then on every row needs theta and
      // radius columns.
      if (!hasPolar) malformed(path, number, "no X, Y and Z, and no theta and radius");
      add_polar_loc(&parsed, label, field_value(path, number, fields[thetaColumn], "theta"),
                    field_value(path, number, fields[radiusColumn], "radius"));
    }
  }
  // useXyz is still -1 when there are no data rows, which gives false.
  parsed.cartesian = useXyz == 1;
  return parsed;
}

// ------------------------------------------------- .pos and .hsp

ParsedElectrodes parse_pos(const std::vector<std::string_view>& lines, const std::string& path) {
  // An optional count, then per line [index] label x y z (electrodes and the
  // landmarks nasion, left, right) or index x y z (a head-shape point,
  // labelled by its index).
  ParsedElectrodes parsed;
  long count = -1;
  std::size_t countLine = 0;
  std::size_t nEntries = 0;
  std::vector<std::string_view> fields;
  for_data_lines(lines, [&](std::string_view line, std::size_t number) {
    split_whitespace(line, &fields);
    // Only a lone whole number seen before any entry, and only once, is the count; a later lone
    // field fails the shape check.
    if (fields.size() == 1 && nEntries == 0 && count < 0 && is_whole_number(fields[0])) {
      count = std::strtol(std::string(fields[0]).c_str(), nullptr, 10);
      countLine = number;
      return;
    }
    const char* shape = "[index] label x y z";
    std::string_view label;
    std::size_t first;
    // Five fields need a whole-number index first. Four fields are read as label x y z, so 'index
    // x y z' head-shape points take their index as the label.
    if (fields.size() == 5 && is_whole_number(fields[0])) {
      label = fields[1];
      first = 2;
    } else if (fields.size() == 4) {
      label = fields[0];
      first = 1;
    } else {
      // malformed never returns, so first is set on every path that reaches the reads below.
      malformed(path, number, std::to_string(fields.size()) + " fields, expected 4 or 5 (" + shape + ")");
    }
    const double x = field_value(path, number, fields[first], shape);
    const double y = field_value(path, number, fields[first + 1], shape);
    const double z = field_value(path, number, fields[first + 2], shape);
    ++nEntries;
    // Any case of nasion, left and right maps to the names fiducial_landmark recognises.
    const char* landmark = equals_lower(label, "nasion") ? "nasion"
                           : equals_lower(label, "left") ? "lpa"
                           : equals_lower(label, "right") ? "rpa"
                                                          : nullptr;
    if (landmark != nullptr) {
      parsed.fiducialNames.emplace_back(landmark);
      parsed.fiducialPositions.insert(parsed.fiducialPositions.end(), {x, y, z});
    } else {
      add(&parsed, label, x, y, z);
    }
  });
  // A count that matches either all entries, landmarks included, or the electrodes alone is
  // accepted. For example, 64 electrodes plus 3 landmarks pass with a count of 67 or 64.
  if (count >= 0 && static_cast<std::size_t>(count) != nEntries &&
      static_cast<std::size_t>(count) != parsed.labels.size()) {
    malformed(path, countLine, "the count says " + std::to_string(count) + ", the file holds " +
                                   std::to_string(nEntries) + " points");
  }
  return parsed;
}

ParsedElectrodes parse_hsp(const std::vector<std::string_view>& lines, const std::string& path) {
  // Polhemus Isotrak head shape: "//" comments, "%F x y z" the nasion, left
  // and right preauricular points in this order, other "%" lines (name,
  // sensor), count lines of one or two whole numbers, then x y z per point.
  static const char* const kLandmarks[] = {"nasion", "lpa", "rpa"};
  ParsedElectrodes parsed;
  std::vector<std::string_view> fields;
  for_data_lines(lines, [&](std::string_view line, std::size_t number) {
    // %F landmarks are named by arrival: the first is the nasion, the second lpa, the third rpa;
    // other '%' lines are skipped.
    if (line.front() == '%') {
      if (line.size() >= 2 && (line[1] == 'F' || line[1] == 'f')) {
        split_whitespace(trim(line.substr(2)), &fields);
        if (fields.size() != 3) malformed(path, number, "a %F landmark needs three numbers");
        // Rejecting a fourth keeps the kLandmarks index within 0 to 2.
        if (parsed.fiducialNames.size() == 3) malformed(path, number, "a fourth %F landmark");
        const double x = field_value(path, number, fields[0], "%F x y z");
        const double y = field_value(path, number, fields[1], "%F x y z");
        const double z = field_value(path, number, fields[2], "%F x y z");
        parsed.fiducialNames.emplace_back(kLandmarks[parsed.fiducialNames.size()]);
        parsed.fiducialPositions.insert(parsed.fiducialPositions.end(), {x, y, z});
      }
      return;
    }
    split_whitespace(line, &fields);
    // Lines of one or two fields are count lines: they are checked as whole numbers, then ignored.
    if (fields.size() <= 2) {
      for (std::string_view field : fields) {
        if (!is_whole_number(field)) malformed(path, number, quoted(field) + " is not a count");
      }
      return;
    }
    if (fields.size() != 3) {
      malformed(path, number, std::to_string(fields.size()) + " fields, expected 3 (x y z)");
    }
    const double x = field_value(path, number, fields[0], "x y z");
    const double y = field_value(path, number, fields[1], "x y z");
    const double z = field_value(path, number, fields[2], "x y z");
    // Points are labelled 1, 2, 3 and on by their order among points; %F landmarks do not count.
    add(&parsed, std::to_string(parsed.labels.size() + 1), x, y, z);
  });
  return parsed;
}

[[noreturn]] void unknown_format(const std::string& path) {
  throw EegscanError(ErrorKind::file, path + ": cannot tell the format from the extension or the "
                                             "content; supported: " +
                                             supported_electrode_formats());
}

}  // namespace

bool format_from_extension(const std::string& extension, ElectrodeFormat* format) {
  static const struct {
    const char* extension;
    ElectrodeFormat format;
  } kExtensions[] = {
      {".elc", ElectrodeFormat::elc}, {".tsv", ElectrodeFormat::tsv},
      {".csv", ElectrodeFormat::csv}, {".sfp", ElectrodeFormat::sfp},
      {".xyz", ElectrodeFormat::xyz}, {".loc", ElectrodeFormat::loc},
      {".locs", ElectrodeFormat::loc}, {".ced", ElectrodeFormat::ced},
      {".elp", ElectrodeFormat::elp}, {".csd", ElectrodeFormat::csd},
      {".pos", ElectrodeFormat::pos}, {".hsp", ElectrodeFormat::hsp},
  };
  for (const auto& entry : kExtensions) {
    // Exact, case-sensitive match including the dot, so '.ELC' is not found; both '.loc' and
    // '.locs' mean loc. *format is left unchanged on false.
    if (extension == entry.extension) {
      *format = entry.format;
      return true;
    }
  }
  return false;
}

ElectrodeFormat format_from_content(const std::vector<std::string_view>& lines,
                                    const std::string& path) {
  // .elc files are known by their keywords anywhere; every other format by
  // its first line that is neither blank nor a comment.
  std::string_view first;
  for (std::string_view raw : lines) {
    const std::string_view line = trim(raw);
    if (line.empty()) continue;
    std::string_view key;
    std::string_view value;
    // An elc keyword on any line wins over every other format, even after lines of another shape.
    if (line == "Positions" || elc_key(line, &key, &value)) return ElectrodeFormat::elc;
    if (first.empty() && !is_comment(line)) first = raw;
  }
  if (first.empty()) unknown_format(path);
  std::vector<std::string_view> fields;
  // Tab is tried before comma; a header needs name, x, y and z among its fields, in any order and
  // case.
  for (char separator : {'\t', ','}) {
    split_on(first, separator, &fields);
    bool found[4] = {false, false, false, false};
    static const char* const kWanted[] = {"name", "x", "y", "z"};
    for (std::string_view field : fields) {
      for (int c = 0; c < 4; ++c) found[c] = found[c] || equals_lower(field, kWanted[c]);
    }
    if (found[0] && found[1] && found[2] && found[3]) {
      return separator == '\t' ? ElectrodeFormat::tsv : ElectrodeFormat::csv;
    }
  }
  split_whitespace(trim(first), &fields);
  auto named = [&](const char* word) {
    for (std::string_view field : fields) {
      if (equals_lower(field, word)) return true;
    }
    return false;
  };
  if (named("labels") && ((named("theta") && named("radius")) || (named("x") && named("y") && named("z")))) {
    return ElectrodeFormat::ced;
  }
  std::vector<bool> numeric(fields.size());
  for (std::size_t k = 0; k < fields.size(); ++k) numeric[k] = is_number(fields[k]);
  const std::size_t n = fields.size();
  // Header words are checked before the numeric shapes. Space-separated 'name x y z' fails both
  // table splits and gives xyzTxt, and 'Site Theta Phi' gives thetaPhiTxt.
  if (n == 3 && !numeric[0] && named("theta") && named("phi")) return ElectrodeFormat::thetaPhiTxt;
  if (n == 4 && !numeric[0] && named("x") && named("y") && named("z")) return ElectrodeFormat::xyzTxt;
  // Example: '1 0.1 85 20 Fz' is xyz and '1 -90 0.3 Fz' is loc; both need a whole number first.
  if (n == 5 && is_whole_number(fields[0]) && numeric[1] && numeric[2] && numeric[3] && !numeric[4]) {
    return ElectrodeFormat::xyz;
  }
  if (n == 4 && is_whole_number(fields[0]) && numeric[1] && numeric[2] && !numeric[3]) {
    return ElectrodeFormat::loc;
  }
  // 'Fz 0.1 85 20' is sfp. elp needs a non-number second field, so the two never overlap. A
  // three-field 'Fz 45 90' becomes thetaPhiTxt, so elp lines without a type are detected only by
  // extension.
  if (n == 4 && !numeric[0] && numeric[1] && numeric[2] && numeric[3]) return ElectrodeFormat::sfp;
  if (n == 3 && !numeric[0] && numeric[1] && numeric[2]) return ElectrodeFormat::thetaPhiTxt;
  if (n == 4 && !numeric[0] && !numeric[1] && numeric[2] && numeric[3]) return ElectrodeFormat::elp;
  if ((n == 7 || n == 8) && !numeric[0]) {
    bool allNumbers = true;
    for (std::size_t k = 1; k < n; ++k) allNumbers = allNumbers && numeric[k];
    if (allNumbers) return ElectrodeFormat::csd;
  }
  // pos and hsp are never returned from content; they are reached only through their extensions.
  unknown_format(path);
}

ParsedElectrodes parse_electrodes(ElectrodeFormat format, const std::vector<std::string_view>& lines,
                                  const std::string& path) {
  // elc, the two tables, ced, pos and hsp have their own parsers; every other format goes to
  // parse_columns.
  switch (format) {
    case ElectrodeFormat::elc:
      return parse_elc(lines, path);
    case ElectrodeFormat::tsv:
      return parse_table(lines, path, '\t');
    case ElectrodeFormat::csv:
      return parse_table(lines, path, ',');
    case ElectrodeFormat::ced:
      return parse_ced(lines, path);
    case ElectrodeFormat::pos:
      return parse_pos(lines, path);
    case ElectrodeFormat::hsp:
      return parse_hsp(lines, path);
    default:
      return parse_columns(lines, path, format);
  }
}

}  // namespace eegscan
