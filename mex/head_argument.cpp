/*
 * Reads a head struct made by sphere_head or bem_head into a HeadModel and checks every field
 * before use. read_head checks the struct and its kind, then fills either the sphere or the bem
 * branch through field() and matrix_field(), which throw on a missing field or a wrong type or
 * shape. The MatrixViews point at the host's arrays instead of copies, so a model holds only while
 * its head argument lives. read_inner_surface separately takes the third surface's vertices and
 * turns its faces into 0-based triangle corners.
 */
#include "mex/head_argument.h"

#include <cmath>
#include <string>

#include "bem/conductivity_profile.h"
#include "head/length_unit.h"
#include "common/vec3.h"
#include "mex/gateway.h"
#include "mex/labels_argument.h"
#include "shell/shell_profile.h"

namespace eegscan {

namespace {

// Only element 0 is read; require_head_struct has already refused struct arrays of other sizes.
const mxArray* field(const mxArray* head, const char* name) {
  const mxArray* value = mxGetField(head, 0, name);
  if (value == nullptr) {
    throw EegscanError(ErrorKind::badInput, std::string("head has no field '") + name +
                                                "' (make it with sphere_head or bem_head)");
  }
  return value;
}

// A negative size, meaning any size is allowed, prints as n or m in messages.
std::string shape_text(long rows, long columns) {
  return (rows < 0 ? std::string("n") : std::to_string(rows)) + " x " +
         (columns < 0 ? std::string("m") : std::to_string(columns));
}

// A real double matrix of the given shape (-1: any size) as a view.
MatrixView matrix_field(const mxArray* value, const std::string& name, long rows, long columns,
                        const char* shapeName) {
  // Arrays with three or more dimensions are refused. The view is column-major with leading
  // dimension m and points into the argument's data.
  if (!is_real_double(value)) {
    throw EegscanError(ErrorKind::badInput, name + " must be a real, full double array");
  }
  const long m = static_cast<long>(mxGetM(value));
  const long n = static_cast<long>(mxGetN(value));
  if (mxGetNumberOfDimensions(value) != 2 || (rows >= 0 && m != rows) ||
      (columns >= 0 && n != columns)) {
    throw EegscanError(ErrorKind::badShape,
                       name + " must be " + shapeName + ", not " + shape_text(m, n));
  }
  return MatrixView{mxGetPr(value), m, n, m};
}

// Walks column by column and throws at the first NaN or Inf.
void require_finite(const MatrixView& m, const std::string& name) {
  for (long j = 0; j < m.columns; ++j) {
    for (long i = 0; i < m.rows; ++i) {
      if (!std::isfinite(m(i, j))) {
        throw EegscanError(ErrorKind::badInput, name + " holds NaN or Inf");
      }
    }
  }
}

void require_head_struct(const mxArray* head) {
  if (head == nullptr || !mxIsStruct(head) || mxGetNumberOfElements(head) != 1) {
    throw EegscanError(ErrorKind::badInput,
                       "head must be a struct made by sphere_head or bem_head");
  }
}

// The shells of a sphere head: shellRadii (absolute, the last the radius)
// and conductivities, 1 x K each. A head made by hand without both keeps
// pemrick's profile. Radii that are pemrick's fractions times the radius,
// as sphere_head forms them, give pemrick's profile exactly, so such a head
// keeps that series to the bit.
void read_shells(const mxArray* head, SphereHeadModel& sphere) {
  const mxArray* radiiField = mxGetField(head, 0, "shellRadii");
  const mxArray* conductivityField = mxGetField(head, 0, "conductivities");
  // Each field's presence is tested first: when only one of the two exists, field() throws naming
  // the missing one.
  if (radiiField == nullptr && conductivityField == nullptr) return;
  const MatrixView radii =
      matrix_field(field(head, "shellRadii"), "head.shellRadii", 1, -1, "1 x nShells");
  const MatrixView conductivities =
      matrix_field(field(head, "conductivities"), "head.conductivities", 1, radii.columns,
                   ("1 x " + std::to_string(radii.columns)).c_str());
  // A 1 x 0 shellRadii passes matrix_field, so an empty profile is caught here, after
  // conductivities was matched to its width.
  if (radii.columns < 1) {
    throw EegscanError(ErrorKind::badShape, "head.shellRadii must be 1 x nShells");
  }
  // Exact equality, not a tolerance, decides the match, so only radii formed exactly as
  // kPemrickFractions times the radius select pemrick_profile.
  bool pemrick = radii.columns == kPemrickShells;
  for (long k = 0; pemrick && k < kPemrickShells; ++k) {
    pemrick = radii(0, k) == kPemrickFractions[k] * sphere.radius &&
              conductivities(0, k) == kPemrickConductivities[k];
  }
  if (pemrick) {
    sphere.profile = pemrick_profile();
    return;
  }
  ShellProfile profile;
  for (long k = 0; k < radii.columns; ++k) {
    profile.fractions.push_back(radii(0, k) / sphere.radius);
    profile.conductivities.push_back(conductivities(0, k));
  }
  // The tolerance is relative: with a radius of 0.09, the last radius must lie within 9e-14 of it.
  if (!(std::fabs(radii(0, radii.columns - 1) - sphere.radius) <= 1e-12 * sphere.radius)) {
    throw EegscanError(ErrorKind::badInput, "the last of head.shellRadii must be head.radius");
  }
  // Set exactly to 1.0 so that rounding in the division cannot leave the outer fraction just below
  // or above the surface.
  profile.fractions.back() = 1.0;
  // Any non-empty text from shell_profile_problem means the fractions or conductivities break its
  // rules.
  if (!shell_profile_problem(profile).empty()) {
    throw EegscanError(
        ErrorKind::badInput,
        "head.shellRadii must increase from above 0 to head.radius and head.conductivities "
        "must be positive");
  }
  sphere.profile = profile;
}

void read_sphere(const mxArray* head, SphereHeadModel& sphere) {
  const MatrixView centre = matrix_field(field(head, "centre"), "head.centre", 1, 3, "1 x 3");
  const MatrixView radius = matrix_field(field(head, "radius"), "head.radius", 1, 1, "a scalar");
  const MatrixView electrodes =
      matrix_field(field(head, "electrodes"), "head.electrodes", -1, 3, "nElectrodes x 3");
  require_finite(centre, "head.centre");
  require_finite(electrodes, "head.electrodes");
  sphere.centre = Point3{centre(0, 0), centre(0, 1), centre(0, 2)};
  sphere.radius = radius(0, 0);
  // The negated test also refuses NaN.
  if (!(sphere.radius > 0.0) || !std::isfinite(sphere.radius)) {
    throw EegscanError(ErrorKind::badInput, "head.radius must be a positive finite number");
  }
  if (electrodes.rows < 1) throw EegscanError(ErrorKind::badInput, "head.electrodes is empty");
  for (long i = 0; i < electrodes.rows; ++i) {
    const double distance = vec3_length(vec3_difference(row_point(electrodes, i), sphere.centre));
    // Relative tolerance: with a radius of 0.1, each electrode must lie within 1e-7 of the sphere.
    if (!(std::fabs(distance - sphere.radius) <= 1e-6 * sphere.radius)) {
      throw EegscanError(
          ErrorKind::badInput,
          "head.electrodes must lie on the sphere of head.centre and head.radius: electrode " +
              std::to_string(i + 1) + " is at distance " + number_text(distance));
    }
  }
  sphere.electrodes = electrodes;
  // Shells are read last because their fractions divide by the radius checked above.
  read_shells(head, sphere);
}

// A profile given as [brain skull scalp]: the model reads head.conductivities
// (1 x 4, exterior first) in place, after checking that it is
// [0 scalp skull brain] of that vector.
const double* vector_profile(const mxArray* head, const mxArray* profile) {
  const MatrixView given = matrix_field(profile, "head.profile", 1, 3, "1 x 3");
  const MatrixView values = matrix_field(field(head, "conductivities"), "head.conductivities", 1,
                                         kConductivityProfileSize, "1 x 4");
  // Example: given [brain skull scalp] must match values [0 scalp skull brain]; k = 0 compares
  // brain with values(0,3), and k = 2 compares scalp with values(0,1). The returned pointer is the
  // host's data.
  bool consistent = values(0, 0) == 0.0;
  for (int k = 0; k < 3; ++k) {
    consistent = consistent && given(0, k) > 0.0 && std::isfinite(given(0, k)) &&
                 values(0, 3 - k) == given(0, k);
  }
  if (!consistent) {
    throw EegscanError(
        ErrorKind::badInput,
        "head.conductivities must be [0 scalp skull brain] of head.profile [brain skull scalp], "
        "all positive");
  }
  return values.data;
}

void read_bem(const mxArray* head, BemHeadModel& bem) {
  const MatrixView rows =
      matrix_field(field(head, "electrodeRows"), "head.electrodeRows", -1, -1, "nElectrodes x N");
  // N is taken from electrodeRows, and CoG and triangleCounts are checked against it.
  const long N = rows.columns;
  const MatrixView CoG = matrix_field(field(head, "CoG"), "head.CoG", N, 3,
                                      ("N x 3 with N = " + std::to_string(N)).c_str());
  const MatrixView counts =
      matrix_field(field(head, "triangleCounts"), "head.triangleCounts", 1, 3, "1 x 3");
  long sum = 0;
  for (int s = 0; s < 3; ++s) {
    const double count = counts(0, s);
    // The 1e9 cap keeps the int cast in range; 2.5, 0 and NaN are refused.
    if (!(count >= 1.0) || count != std::floor(count) || count > 1e9) {
      throw EegscanError(ErrorKind::badInput,
                         "head.triangleCounts must hold three positive integers");
    }
    bem.triangleCounts[s] = static_cast<int>(count);
    sum += bem.triangleCounts[s];
  }
  if (sum != N) {
    throw EegscanError(ErrorKind::badInput, "head.triangleCounts sum to " + std::to_string(sum) +
                                                " but head.electrodeRows has " + std::to_string(N) +
                                                " columns");
  }
  // B3 covers only the third surface's triangles.
  const long K = bem.triangleCounts[2];
  const MatrixView B3 = matrix_field(field(head, "B3"), "head.B3", K, K,
                                     ("K x K with K = " + std::to_string(K)).c_str());
  const mxArray* profile = field(head, "profile");
  if (is_real_double(profile)) {
    bem.conductivityProfile = vector_profile(head, profile);
  } else {
    // A char that is not one row, such as an empty 0 x 0 char, is refused before its text is read.
    if (!mxIsChar(profile) || mxGetM(profile) != 1) {
      throw EegscanError(ErrorKind::badInput,
                         "head.profile must be 'quillet', 'norveth' or 1 x 3 [brain skull scalp]");
    }
    const std::string profileName = char_array_text(profile);
    if (profileName == "quillet") {
      bem.conductivityProfile = quillet_conductivity_profile;
    } else if (profileName == "norveth") {
      bem.conductivityProfile = norveth_conductivity_profile;
    } else {
      throw EegscanError(ErrorKind::badInput,
                         "head.profile must be 'quillet', 'norveth' or 1 x 3 [brain skull scalp]");
    }
  }
  // An empty electrodeRows is refused only after every other field has been checked.
  if (rows.rows < 1) throw EegscanError(ErrorKind::badInput, "head.electrodeRows is empty");
  bem.electrodeRows = rows;
  bem.CoG = CoG;
  bem.B3 = B3;
}

}  // namespace

HeadKind read_head_kind(const mxArray* head) {
  require_head_struct(head);
  const mxArray* kind = field(head, "kind");
  // A kind that is not a char row reads as empty text and falls through to the error below.
  const std::string text = mxIsChar(kind) && mxGetM(kind) == 1 ? char_array_text(kind) : "";
  if (text == "sphere") return HeadKind::sphere;
  if (text == "bem") return HeadKind::bem;
  throw EegscanError(ErrorKind::badInput, "head.kind must be 'sphere' or 'bem'");
}

HeadModel read_head(const mxArray* head) {
  HeadModel model;
  model.kind = read_head_kind(head);
  if (model.kind == HeadKind::sphere) {
    read_sphere(head, model.sphere);
  } else {
    read_bem(head, model.bem);
  }
  model.leadFieldScale = length_unit_lead_field_scale(head_unit(head));
  return model;
}

InnerSurface read_inner_surface(const mxArray* head) {
  InnerSurface surface;
  const mxArray* vertices = field(head, "vertices");
  const mxArray* faces = field(head, "faces");
  // Both fields must be cells of exactly three elements; only the third is read.
  if (!mxIsCell(vertices) || mxGetNumberOfElements(vertices) != 3 || !mxIsCell(faces) ||
      mxGetNumberOfElements(faces) != 3) {
    throw EegscanError(ErrorKind::badInput, "head.vertices and head.faces must be 1 x 3 cells");
  }
  surface.vertices =
      matrix_field(mxGetCell(vertices, 2), "head.vertices{3}", -1, 3, "nVertices x 3");
  const MatrixView F = matrix_field(mxGetCell(faces, 2), "head.faces{3}", -1, 3, "nTriangles x 3");
  const long nVertices = surface.vertices.rows;
  surface.triangles.resize(3 * F.rows);
  for (long t = 0; t < F.rows; ++t) {
    for (int corner = 0; corner < 3; ++corner) {
      const double value = F(t, corner);
      // NaN fails the range test and 2.5 fails the whole-number test, so only vertex numbers from
      // 1 to nVertices pass.
      if (!(value >= 1.0 && value <= static_cast<double>(nVertices)) || value != std::floor(value)) {
        throw EegscanError(ErrorKind::badInput, "head.faces{3} must hold vertex numbers 1 .. " +
                                                    std::to_string(nVertices));
      }
      // Stored 0-based, three corners per triangle, so triangle t occupies entries 3t to 3t + 2.
      surface.triangles[3 * t + corner] = static_cast<int>(value) - 1;
    }
  }
  return surface;
}

}  // namespace eegscan
