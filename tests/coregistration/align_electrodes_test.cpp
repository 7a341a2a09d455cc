// Co-registration: the closest-point tree against a pass over every
// triangle, the similarity fit on exact data, a cap moved by a known motion
// and jittered coming back onto an ellipsoidal scalp (with and without
// fiducials, rigid and with a scale), and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "bem/icosphere.h"
#include "bem/place_electrodes.h"
#include "common/error_kind.h"
#include "coregistration/align_electrodes.h"
#include "coregistration/fit_similarity.h"
#include "coregistration/triangle_tree.h"
#include "electrodes/read_electrode_file.h"

using namespace eegscan;

namespace {

constexpr double kPi = 3.141592653589793;

// An icosphere of 5,120 triangles stretched into an ellipsoid with semi-axes
// 75 (left-right), 95 (back-front) and 85 mm (up), centred 30 mm above the
// origin of the cap's frame: a head-like scalp with no two axes alike.
TestMesh ellipsoid_scalp() {
  TestMesh mesh = icosphere(4, 1.0);
  for (Point3& v : mesh.vertices) v = {75.0 * v.x, 95.0 * v.y, 85.0 * v.z + 30.0};
  return mesh;
}

HeadSurface surface_of(const TestMesh& mesh) {
  return {mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.triangles.data(),
          static_cast<int>(mesh.triangles.size() / 3)};
}

// Rotation by angle about the unit axis (Rodrigues), column-major.
void axis_rotation(const Point3& axis, double angle, double* R) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  const double rows[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  for (int r = 0; r < 3; ++r) {
    for (int k = 0; k < 3; ++k) R[r + 3 * k] = rows[r][k];
  }
}

Point3 apply(const double* R, const double* t, double s, const Point3& p) {
  return {s * (R[0] * p.x + R[3] * p.y + R[6] * p.z) + t[0],
          s * (R[1] * p.x + R[4] * p.y + R[7] * p.z) + t[1],
          s * (R[2] * p.x + R[5] * p.y + R[8] * p.z) + t[2]};
}

double distance(const Point3& a, const Point3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The shipped cap and its sidecar's landmarks (NAS, LPA, RPA), placed on
// the scalp: the truth the tests move away and expect back.
struct PlacedCap {
  std::vector<Point3> electrodes;
  Fiducials fiducials;
};

PlacedCap cap_on_scalp(const TriangleTree& tree) {
  const ElectrodeFile file = read_electrode_file(EEGSCAN_CAP64);
  PlacedCap cap;
  for (std::size_t k = 0; k < file.labels.size(); ++k) {
    const Point3 p{file.positions[3 * k], file.positions[3 * k + 1], file.positions[3 * k + 2]};
    cap.electrodes.push_back(tree.closest(p).point);
  }
  const double r = 80.6226;  // data/cap64_10-10_coordsystem.json
  cap.fiducials.names = {"NAS", "LPA", "RPA"};
  for (const Point3& p : {Point3{0, r, 0}, Point3{-r, 0, 0}, Point3{r, 0, 0}}) {
    cap.fiducials.positions.push_back(tree.closest(p).point);
  }
  return cap;
}

TEST(TriangleTree, FindsTheClosestPointOfAPassOverAllTriangles) {
  const TestMesh meshes[] = {icosphere(3, 1.0), ellipsoid_scalp(), octahedron(2.0)};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (const TestMesh& mesh : meshes) {
    const HeadSurface surface = surface_of(mesh);
    const TriangleTree tree(surface);
    double size = 0.0;
    for (const Point3& v : mesh.vertices) size = std::max({size, std::fabs(v.x), std::fabs(v.z)});
    // Points inside, near and far outside the surface.
    std::vector<double> points;
    for (double reach : {0.5, 1.05, 3.0}) {
      for (int k = 0; k < 100; ++k) {
        for (int a = 0; a < 3; ++a) points.push_back(reach * size * uniform(random));
      }
    }
    const long n = static_cast<long>(points.size() / 3);
    std::vector<double> rows(3 * n);
    for (long i = 0; i < n; ++i) {
      for (int a = 0; a < 3; ++a) rows[i + a * n] = points[3 * i + a];
    }
    std::vector<double> placed(3 * n), shift(n);
    std::vector<int> triangle(n);
    place_electrodes(surface, matrix_view(rows.data(), n, 3), matrix_view(placed.data(), n, 3),
                     triangle.data(), shift.data());
    for (long i = 0; i < n; ++i) {
      const ClosestPoint found = tree.closest({rows[i], rows[i + n], rows[i + 2 * n]});
      EXPECT_NEAR(std::sqrt(found.squaredDistance), shift[i], 1e-12 * size) << "point " << i;
    }
  }
}

TEST(FitSimilarity, RecoversAMotionExactlyAndNeverAMirror) {
  const double angle = 0.7;
  double R[9];
  axis_rotation({0.6, 0.0, 0.8}, angle, R);
  const double t[3] = {5.0, -3.0, 2.0};
  std::mt19937 random(3);
  std::normal_distribution<double> normal(0.0, 10.0);
  const long n = 12;
  for (double scale : {1.0, 1.3}) {
    std::vector<double> source(3 * n), target(3 * n), mirrored(3 * n), weight(n, 1.0);
    for (long i = 0; i < n; ++i) {
      const Point3 p{normal(random), normal(random), normal(random)};
      const Point3 q = apply(R, t, scale, p);
      source[i] = p.x, source[i + n] = p.y, source[i + 2 * n] = p.z;
      target[i] = q.x, target[i + n] = q.y, target[i + 2 * n] = q.z;
      mirrored[i] = -q.x, mirrored[i + n] = q.y, mirrored[i + 2 * n] = q.z;
    }
    double fitted[9], shift[3], fittedScale;
    fit_similarity(matrix_view(source.data(), n, 3), matrix_view(target.data(), n, 3),
                   weight.data(), scale != 1.0, fitted, shift, &fittedScale);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(fitted[k], R[k], 1e-12);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(shift[k], t[k], 1e-10);
    EXPECT_NEAR(fittedScale, scale, 1e-12);
    // The mirror image is best matched by a reflection; a rotation comes back.
    fit_similarity(matrix_view(source.data(), n, 3), matrix_view(mirrored.data(), n, 3),
                   weight.data(), false, fitted, shift, &fittedScale);
    const double det = fitted[0] * (fitted[4] * fitted[8] - fitted[7] * fitted[5]) -
                       fitted[3] * (fitted[1] * fitted[8] - fitted[7] * fitted[2]) +
                       fitted[6] * (fitted[1] * fitted[5] - fitted[4] * fitted[2]);
    EXPECT_NEAR(det, 1.0, 1e-12);
  }
}

// The evidence: the cap on the scalp, moved by 10 degrees about a random
// axis and 20 mm in a random direction, each electrode (and fiducial)
// jittered by `jitter` mm rms, comes back: the recovered motion composed
// with the known one moves the true positions by `error` (rms over the
// electrodes). Ten seeds per case.
//   With fiducials the pooled error stays within 2 mm rms, rigid and with
//   a scale (the cap also 5 % too big).
//   Without jitter every case comes back exactly.
//   Without fiducials and with jitter nothing pins the cap's slide along
//   the smooth scalp: the least-squares optimum itself lies a few mm off
//   (docs/heads.md). The fit is checked to reach at least the truth's cost,
//   so that the error is the data's, not the search's.
TEST(AlignElectrodes, BringsAMovedJitteredCapBack) {
  const TestMesh mesh = ellipsoid_scalp();
  const HeadSurface scalp = surface_of(mesh);
  const TriangleTree tree(scalp);
  const PlacedCap truth = cap_on_scalp(tree);
  const long nE = static_cast<long>(truth.electrodes.size());
  struct Case {
    bool fiducials;
    bool withScale;
    double capScale;
    double jitter;
    double pooledLimit;  // mm rms over all seeds
    double trialLimit;   // mm rms of any one seed
  };
  const Case cases[] = {
      {true, false, 1.0, 2.0, 2.0, 3.0},      {true, true, 1.05, 2.0, 2.0, 3.0},
      {false, false, 1.0, 0.0, 1e-3, 1e-3},   {false, true, 1.05, 0.0, 1e-3, 1e-3},
      {true, false, 1.0, 0.0, 1e-3, 1e-3},    {false, false, 1.0, 2.0, 8.0, 12.0},
  };
  for (const Case& c : cases) {
    double pooled = 0.0;
    for (int seed = 1; seed <= 10; ++seed) {
      std::mt19937 random(seed);
      std::normal_distribution<double> normal(0.0, 1.0);
      Point3 axis{normal(random), normal(random), normal(random)};
      const double axisLength = distance(axis, {0, 0, 0});
      axis = {axis.x / axisLength, axis.y / axisLength, axis.z / axisLength};
      Point3 direction{normal(random), normal(random), normal(random)};
      const double directionLength = distance(direction, {0, 0, 0});
      double R[9], t[3] = {20.0 * direction.x / directionLength, 20.0 * direction.y / directionLength,
                           20.0 * direction.z / directionLength};
      axis_rotation(axis, 10.0 * kPi / 180.0, R);
      const double jitter = c.jitter / std::sqrt(3.0);  // per coordinate
      auto moved = [&](const Point3& p) {
        const Point3 q = apply(R, t, c.capScale, p);
        return Point3{q.x + jitter * normal(random), q.y + jitter * normal(random),
                      q.z + jitter * normal(random)};
      };
      std::vector<double> electrodes(3 * nE);
      for (long i = 0; i < nE; ++i) {
        const Point3 q = moved(truth.electrodes[i]);
        electrodes[i] = q.x, electrodes[i + nE] = q.y, electrodes[i + 2 * nE] = q.z;
      }
      Fiducials capFiducials = truth.fiducials;
      for (Point3& p : capFiducials.positions) p = moved(p);
      AlignOptions options;
      options.withScale = c.withScale;
      const Alignment result = align_electrodes(
          matrix_view(electrodes.data(), nE, 3), scalp, c.fiducials ? &capFiducials : nullptr,
          c.fiducials ? &truth.fiducials : nullptr, options);
      double sum = 0.0, truthCost = 0.0;
      // The known motion's inverse, which undoes it on the jittered cap.
      double Rt[9];
      for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 3; ++k) Rt[r + 3 * k] = R[k + 3 * r];
      }
      for (long i = 0; i < nE; ++i) {
        const Point3 back = apply(result.rotation, result.translation, result.scale,
                                  apply(R, t, c.capScale, truth.electrodes[i]));
        sum += std::pow(distance(back, truth.electrodes[i]), 2);
        const Point3 shifted{electrodes[i] - t[0], electrodes[i + nE] - t[1],
                             electrodes[i + 2 * nE] - t[2]};
        const double zero[3] = {0.0, 0.0, 0.0};
        truthCost += tree.closest(apply(Rt, zero, 1.0 / c.capScale, shifted)).squaredDistance;
      }
      const double error = std::sqrt(sum / nE);
      pooled += sum / nE;
      const std::string what = "seed " + std::to_string(seed) +
                               (c.fiducials ? " with" : " without") + " fiducials, scale " +
                               std::to_string(c.withScale) + ", jitter " + std::to_string(c.jitter);
      EXPECT_LT(error, c.trialLimit) << what;
      EXPECT_TRUE(result.converged) << what;
      if (!c.fiducials && !c.withScale) {
        EXPECT_LE(result.rms, std::sqrt(truthCost / nE) + 1e-9) << what;
      }
      for (long i = 0; i < nE; ++i) {
        const Point3 onScalp{result.aligned[i], result.aligned[i + nE], result.aligned[i + 2 * nE]};
        EXPECT_LT(std::sqrt(tree.closest(onScalp).squaredDistance), 1e-9) << what;
      }
    }
    EXPECT_LT(std::sqrt(pooled / 10.0), c.pooledLimit)
        << (c.fiducials ? "with" : "without") << " fiducials, jitter " << c.jitter;
  }
}

TEST(AlignElectrodes, RefusesWhatCannotBeAligned) {
  const TestMesh mesh = ellipsoid_scalp();
  const HeadSurface scalp = surface_of(mesh);
  const TriangleTree tree(scalp);
  const PlacedCap cap = cap_on_scalp(tree);
  const long nE = static_cast<long>(cap.electrodes.size());
  std::vector<double> electrodes(3 * nE), metres(3 * nE);
  for (long i = 0; i < nE; ++i) {
    electrodes[i] = cap.electrodes[i].x, electrodes[i + nE] = cap.electrodes[i].y,
    electrodes[i + 2 * nE] = cap.electrodes[i].z;
  }
  for (long k = 0; k < 3 * nE; ++k) metres[k] = electrodes[k] / 1000.0;
  TestMesh open = mesh;
  open.triangles.resize(open.triangles.size() - 3);
  const HeadSurface openScalp = surface_of(open);
  Fiducials unknown = cap.fiducials, twice = cap.fiducials, missing = cap.fiducials;
  unknown.names[1] = "Cz";
  twice.names[0] = "LPA";
  twice.names[1] = "FidT9";
  missing.names.pop_back();
  missing.positions.pop_back();

  struct Case {
    const char* what;
    MatrixView electrodes;
    const HeadSurface* scalp;
    const Fiducials* capFiducials;
    ErrorKind kind;
  };
  const Case cases[] = {
      {"two electrodes", matrix_view(electrodes.data(), 2, 3), &scalp, nullptr, ErrorKind::badInput},
      {"an open scalp", matrix_view(electrodes.data(), nE, 3), &openScalp, nullptr,
       ErrorKind::notClosed},
      {"a cap in metres on a scalp in mm", matrix_view(metres.data(), nE, 3), &scalp, nullptr,
       ErrorKind::badInput},
      {"an unknown fiducial name", matrix_view(electrodes.data(), nE, 3), &scalp, &unknown,
       ErrorKind::badInput},
      {"a landmark named twice", matrix_view(electrodes.data(), nE, 3), &scalp, &twice,
       ErrorKind::badInput},
      {"a landmark missing", matrix_view(electrodes.data(), nE, 3), &scalp, &missing,
       ErrorKind::badInput},
  };
  for (const Case& c : cases) {
    try {
      align_electrodes(c.electrodes, *c.scalp, c.capFiducials,
                       c.capFiducials ? &cap.fiducials : nullptr, AlignOptions());
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const EegscanError& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.what << ": " << error.what();
    }
  }
}

}  // namespace
