// The series of any stack of shells: its coefficients against two other
// forms (pemrick's closed formula, a direct solve of the boundary
// conditions), a four-shell head against reference values of an independent
// 40-digit evaluation, a one-shell head against the closed form of the
// homogeneous sphere, and the truncation bound at every eccentricity a grid
// reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/blas_lapack.h"
#include "common/error_kind.h"
#include "shell/profile_coefficients.h"
#include "shell/profile_lead_field.h"
#include "shell/profile_term_count.h"
#include "shell/shell_coefficients.h"

using namespace eegscan;

namespace {

constexpr double kPi = 3.14159265358979323846;

const ShellProfile kFourShells{{0.85, 0.87, 0.93, 1.0}, {0.33, 1.79, 0.0066, 0.33}};
const ShellProfile kFiveShells{{0.5, 0.84, 0.86, 0.92, 1.0}, {0.4, 0.3, 1.5, 0.004, 0.43}};

// kappa_n from the boundary conditions of all shells at once: unknowns A_1
// (the regular part inside) and A_k, B_k of r^n and r^-(n+1) in shells
// 2 .. K, the source's outgoing part r^-(n+1) of unit weight in shell 1.
double solved_coefficient(const ShellProfile& profile, int n) {
  const int K = static_cast<int>(profile.fractions.size());
  const int size = 2 * K - 1;
  std::vector<double> M(size * size, 0.0), rhs(size, 0.0);
  auto column = [](int k, bool rising) { return k == 1 ? 0 : 1 + 2 * (k - 2) + (rising ? 0 : 1); };
  auto at = [&](int row, int col) -> double& { return M[row + col * size]; };
  int row = 0;
  for (int k = 1; k < K; ++k) {
    const double r = profile.fractions[k - 1];
    const double sIn = profile.conductivities[k - 1], sOut = profile.conductivities[k];
    const double up = std::pow(r, n), down = std::pow(r, -(n + 1));
    const double dUp = n * std::pow(r, n - 1), dDown = -(n + 1) * std::pow(r, -(n + 2));
    at(row, column(k, true)) += up;
    if (k == 1) rhs[row] -= down; else at(row, column(k, false)) += down;
    at(row, column(k + 1, true)) -= up;
    at(row, column(k + 1, false)) -= down;
    ++row;
    at(row, column(k, true)) += sIn * dUp;
    if (k == 1) rhs[row] -= sIn * dDown; else at(row, column(k, false)) += sIn * dDown;
    at(row, column(k + 1, true)) -= sOut * dUp;
    at(row, column(k + 1, false)) -= sOut * dDown;
    ++row;
  }
  at(row, column(K, true)) = n;
  at(row, column(K, false)) = -(n + 1);
  std::vector<int> pivots(size);
  const int one = 1;
  int info = 0;
  dgesv_(&size, &one, M.data(), &size, pivots.data(), rhs.data(), &size, &info);
  EXPECT_EQ(info, 0);
  return n * (rhs[column(K, true)] + rhs[column(K, false)]) / profile.conductivities[0];
}

TEST(ProfileCoefficients, PemrickProfileGivesPemricksClosedFormula) {
  double c[kShellTerms + 1];
  shell_coefficients(c);
  const std::vector<double> kappa = profile_coefficients(pemrick_profile(), kShellTerms);
  for (int n = 1; n <= kShellTerms; ++n) {
    EXPECT_NEAR(0.2 * kappa[n] / c[n], 1.0, 2e-14) << "order " << n;
  }
}

TEST(ProfileCoefficients, AgreeWithTheBoundaryConditionsSolvedDirectly) {
  // The direct solve loses digits as r^n and r^-(n+1) part at high orders;
  // up to order 30 it holds about 12.
  const ShellProfile profiles[] = {kFourShells, kFiveShells, pemrick_profile(),
                                   {{0.6, 1.0}, {0.33, 0.33}}};
  for (const ShellProfile& profile : profiles) {
    const std::vector<double> kappa = profile_coefficients(profile, 30);
    for (int n = 1; n <= 30; ++n) {
      EXPECT_NEAR(kappa[n] / solved_coefficient(profile, n), 1.0, 1e-11)
          << profile.fractions.size() << " shells, order " << n;
    }
  }
}

TEST(ProfileCoefficients, OneShellAndEqualShellsAreTheHomogeneousSphere) {
  const ShellProfile one{{1.0}, {0.33}};
  const ShellProfile equal{{0.3, 0.7, 1.0}, {0.33, 0.33, 0.33}};
  const std::vector<double> a = profile_coefficients(one, 200);
  const std::vector<double> b = profile_coefficients(equal, 200);
  for (int n = 1; n <= 200; ++n) {
    EXPECT_NEAR(a[n], (2.0 * n + 1.0) / 0.33, 1e-13 * a[n]);
    EXPECT_NEAR(b[n], (2.0 * n + 1.0) / 0.33, 1e-13 * b[n]);
  }
}

std::vector<double> lead_field(const ShellProfile& profile, double R,
                               const std::vector<double>& source,
                               const std::vector<std::vector<double>>& electrodes) {
  const long nE = static_cast<long>(electrodes.size());
  std::vector<double> rows(3 * nE);
  for (long j = 0; j < nE; ++j) {
    for (int a = 0; a < 3; ++a) rows[j + a * nE] = electrodes[j][a];
  }
  const double b = std::sqrt(source[0] * source[0] + source[1] * source[1] +
                             source[2] * source[2]) / R;
  const ProfileSeries series = profile_series(profile, b);
  std::vector<double> out(3 * nE);
  profile_lead_field(series, profile_sensor_set(matrix_view(rows.data(), nE, 3)), R,
                     matrix_view(source.data(), 1, 3), matrix_view(out.data(), nE, 3));
  return out;
}

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> values;
  double v;
  while (in >> v) values.push_back(v);
  return values;
}

TEST(ProfileLeadField, FourShellsMatchTheIndependentReference) {
  std::ifstream file(EEGSCAN_FOUR_SHELL_REFERENCE);
  ASSERT_TRUE(file) << EEGSCAN_FOUR_SHELL_REFERENCE;
  std::string line;
  int cases = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<double> v = numbers(line);
    ASSERT_EQ(v.size(), 9u);
    const std::vector<double> out = lead_field(kFourShells, 0.09, {v[0], v[1], v[2]},
                                               {{v[3], v[4], v[5]}});
    // Relative to the largest of the three, as the series' own bound is.
    const double scale = std::max({std::fabs(v[6]), std::fabs(v[7]), std::fabs(v[8])});
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(out[a], v[6 + a], 1e-9 * scale) << line;
    ++cases;
  }
  EXPECT_EQ(cases, 25);
}

// The homogeneous sphere in closed form (the generating function of the
// Legendre polynomials summed in the series), lengths relative to R:
// with d = |e - b s|, x = cos(angle),
//   radial     = (1/d + 2 b (x - b) / d^3 - 1) / b
//   tangential = 2 / d^3 + (1 + d) / (d (1 - b x + d))
//   V = ((radial - x tangential) s + tangential e) / (4 pi sigma R^2).
std::vector<double> homogeneous_sphere(double sigma, double R, const std::vector<double>& source,
                                       const std::vector<double>& electrode) {
  const double r = std::sqrt(source[0] * source[0] + source[1] * source[1] + source[2] * source[2]);
  const double E = std::sqrt(electrode[0] * electrode[0] + electrode[1] * electrode[1] +
                             electrode[2] * electrode[2]);
  const double b = r / R;
  double s[3], e[3], x = 0.0;
  for (int a = 0; a < 3; ++a) {
    s[a] = source[a] / r;
    e[a] = electrode[a] / E;
    x += s[a] * e[a];
  }
  const double d = std::sqrt(1.0 - 2.0 * b * x + b * b);
  const double radial = (1.0 / d + 2.0 * b * (x - b) / (d * d * d) - 1.0) / b;
  const double tangential = 2.0 / (d * d * d) + (1.0 + d) / (d * (1.0 - b * x + d));
  std::vector<double> V(3);
  for (int a = 0; a < 3; ++a) {
    V[a] = ((radial - x * tangential) * s[a] + tangential * e[a]) / (4.0 * kPi * sigma * R * R);
  }
  return V;
}

TEST(ProfileLeadField, OneShellIsTheHomogeneousSphereInClosedForm) {
  const ShellProfile one{{1.0}, {0.33}};
  const double R = 0.09;
  const std::vector<std::vector<double>> electrodes = {
      {0.0, 0.0, R}, {R, 0.0, 0.0}, {0.0, -R, 0.0}, {0.0, 0.6 * R, -0.8 * R}, {0.6 * R, 0.0, 0.8 * R}};
  for (double eccentricity : {0.1, 0.5, 0.9, 0.99}) {
    const std::vector<double> source = {0.3 * eccentricity * R / 1.3, 0.4 * eccentricity * R / 1.3,
                                        1.2 * eccentricity * R / 1.3};
    const std::vector<double> out = lead_field(one, R, source, electrodes);
    double peak = 0.0;
    for (double v : homogeneous_sphere(0.33, R, source, {source[0], source[1], source[2]})) {
      peak = std::max(peak, std::fabs(v));
    }
    for (std::size_t j = 0; j < electrodes.size(); ++j) {
      const std::vector<double> V = homogeneous_sphere(0.33, R, source, electrodes[j]);
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(out[j + a * electrodes.size()], V[a], 1e-10 * peak)
            << "b " << eccentricity << " electrode " << j << " axis " << a;
      }
    }
  }
}

// The plain series to many more orders than the count chooses, in long
// double: what the truncation leaves out must stay below 1e-10 of the
// source's peak potential.
TEST(ProfileLeadField, TruncationBelowTenToTheMinusTenAtEveryEccentricity) {
  const ShellProfile profiles[] = {kFourShells, kFiveShells, pemrick_profile(), {{1.0}, {0.33}}};
  const int nE = 40;
  std::vector<std::vector<double>> electrodes;
  for (int j = 0; j < nE; ++j) {  // a spiral over the sphere, poles included
    const double z = 1.0 - 2.0 * j / (nE - 1.0);
    const double phi = 2.39996 * j;
    const double rho = std::sqrt(std::max(0.0, 1.0 - z * z));
    electrodes.push_back({rho * std::cos(phi), rho * std::sin(phi), z});
  }
  for (const ShellProfile& profile : profiles) {
    const std::vector<double> kappa = profile_coefficients(profile, 6000);
    for (double fraction : {0.05, 0.3, 0.6, 0.8, 0.9, 0.95, 0.99}) {
      const double b = fraction * profile.fractions.front();
      const std::vector<double> source = {0.0, 0.0, b};  // electrode 0 straight above
      const std::vector<double> out = lead_field(profile, 1.0, source, electrodes);
      long double peak = 0.0L;
      for (int n = 1; n <= 6000; ++n) peak += kappa[n] * std::pow((long double)b, n - 1);
      peak /= 4.0L * kPi;
      for (int j = 0; j < nE; ++j) {
        const long double x = electrodes[j][2];
        long double Pprev = 1.0L, P = x, Dprev = 0.0L, D = 1.0L, radial = 0.0L, tangential = 0.0L;
        long double power = 1.0L;
        for (int n = 1; n <= 6000 && power > 1e-40L; ++n) {
          radial += kappa[n] * power * P;
          tangential += kappa[n] * power * D / n;
          const long double Pnext = ((2.0L * n + 1.0L) * x * P - n * Pprev) / (n + 1.0L);
          const long double Dnext = Dprev + (2.0L * n + 1.0L) * P;
          Pprev = P, P = Pnext, Dprev = D, D = Dnext;
          power *= b;
        }
        const long double along = (radial - x * tangential) / (4.0L * kPi);
        const long double across = tangential / (4.0L * kPi);
        for (int a = 0; a < 3; ++a) {
          const long double expected = along * source[a] / b + across * electrodes[j][a];
          EXPECT_LE(std::fabs((double)(out[j + a * nE] - expected)), 1e-10 * (double)peak)
              << profile.fractions.size() << " shells, b " << b << " electrode " << j;
        }
      }
    }
  }
}

TEST(ProfileTermCount, GrowsAsTheLogarithmOfTheTolerancePerLogarithmOfB) {
  const std::vector<double> kappa = profile_series_table(kFourShells, 0.99 * 0.85);
  int previous = 0;
  for (double b : {0.0, 0.1, 0.3, 0.5, 0.7, 0.8, 0.84}) {
    const int N = profile_term_count(kappa, b);
    EXPECT_GE(N, previous) << b;
    if (b > 0.0) {
      EXPECT_LT(N, 3.0 * std::log(1e-11) / std::log(b) + 30) << b;
    }
    previous = N;
  }
  EXPECT_EQ(profile_term_count(kappa, 0.0), 1);
}

TEST(ProfileTermCount, RefusesASourceOnTheSurfaceOfAOneShellHead) {
  try {
    profile_series_table({{1.0}, {0.33}}, 1.0 - 1e-9);
    FAIL() << "no error";
  } catch (const EegscanError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::tooLarge);
  }
}

}  // namespace
