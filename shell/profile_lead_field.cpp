/*
 * Computes the potential lead field of concentric shells at sensor directions for many dipole
 * positions. profile_series builds the coefficient table and per-order ratios once for a largest
 * eccentricity; profile_sensor_set turns sensor positions into unit directions padded to whole
 * blocks; profile_lead_field then, in parallel over sources, weights the coefficients by powers of
 * the eccentricity and sums the series block by block.
 */
#include "shell/profile_lead_field.h"

#include <algorithm>
#include <cmath>

#include "common/parallel_for.h"
#include "shell/profile_series_block.h"
#include "shell/profile_term_count.h"

namespace eegscan {

namespace {

constexpr double kFourPi = 12.566370614359172;

}  // namespace

ProfileSeries profile_series(const ShellProfile& profile, double bMax) {
  ProfileSeries series;
  series.bMax = bMax;
  series.kappa = profile_series_table(profile, bMax);
  const int nTerms = static_cast<int>(series.kappa.size()) - 1;
  series.nextRatio.assign(nTerms + 1, 0.0);
  series.prevRatio.assign(nTerms + 1, 0.0);
  series.twoNPlusOne.assign(nTerms + 1, 0.0);
  for (int order = 1; order <= nTerms; ++order) {
    const double n = order;
    // These match the Legendre recurrence coefficients (2n + 1)/(n + 1) and n/(n + 1), kept per
    // order as tables.
    series.nextRatio[order] = (2.0 * n + 1.0) / (n + 1.0);
    series.prevRatio[order] = n / (n + 1.0);
    series.twoNPlusOne[order] = 2.0 * n + 1.0;
  }
  return series;
}

ProfileSensorSet profile_sensor_set(const MatrixView& sensors) {
  ProfileSensorSet set;
  set.count = sensors.rows;
  if (set.count <= 0) return set;
  set.padded = (set.count + kProfileBlockSensors - 1) / kProfileBlockSensors * kProfileBlockSensors;
  set.x.resize(set.padded);
  set.y.resize(set.padded);
  set.z.resize(set.padded);
  for (long j = 0; j < set.padded; ++j) {
    // Padding slots repeat sensor 0 so their sums stay finite; the final loop stops at count, so
    // they are never copied out.
    const long row = j < set.count ? j : 0;
    const double e[3] = {sensors(row, 0), sensors(row, 1), sensors(row, 2)};
    const double length = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    set.x[j] = e[0] / length;
    set.y[j] = e[1] / length;
    set.z[j] = e[2] / length;
  }
  return set;
}

void profile_lead_field(const ProfileSeries& series, const ProfileSensorSet& sensors, double R,
                        const MatrixView& sources, const MutableMatrixView& leadField) {
  if (sources.rows <= 0 || sensors.count <= 0) return;
  const int nTerms = static_cast<int>(series.kappa.size()) - 1;
  const ProfileOrderTables tables{series.nextRatio.data(), series.prevRatio.data(),
                                  series.twoNPlusOne.data()};
  const double scale = 1.0 / (kFourPi * R * R);

  parallel_for(sources.rows, 16, [&](long begin, long end) {
    std::vector<double> w(nTerms + 1), u(nTerms + 1), cosine(sensors.padded);
    std::vector<double> radial(sensors.padded), tangential(sensors.padded);
    for (long i = begin; i < end; ++i) {
      const Point3 source = row_point(sources, i);
      const double r = std::sqrt(source.x * source.x + source.y * source.y + source.z * source.z);
      // b is capped at bMax, the eccentricity the coefficient table was built for.
      const double b = std::min(r / R, series.bMax);
      // At the centre only the first order is left, and its field does not
      // depend on the direction chosen for s.
      const double s[3] = {r > 0.0 ? source.x / r : 0.0, r > 0.0 ? source.y / r : 0.0,
                           r > 0.0 ? source.z / r : 1.0};
      const int N = profile_term_count(series.kappa, b);
      double power = 1.0;
      // Example: b 0.5 gives w[1] = kappa[1], w[2] = kappa[2]/2, w[3] = kappa[3]/4, that is
      // kappa[n] b^(n-1); u[n] divides by n for the P_n^1/n term.
      for (int n = 1; n <= N; ++n) {
        w[n] = series.kappa[n] * power;
        u[n] = w[n] / n;
        power *= b;
      }
      for (long j = 0; j < sensors.padded; ++j) {
        cosine[j] = s[0] * sensors.x[j] + s[1] * sensors.y[j] + s[2] * sensors.z[j];
      }
      for (long first = 0; first < sensors.padded; first += kProfileBlockSensors) {
        profile_series_block(tables, w.data(), u.data(), N, &cosine[first], &radial[first],
                             &tangential[first]);
      }
      // sin(g) tau = e - cos(g) s: the tangential sum needs no sine.
      for (long j = 0; j < sensors.count; ++j) {
        // Writing p.tau as (p.e - cos g p.s)/sin g puts the tangential sum on both s and e, which
        // is why along subtracts cosine times it.
        const double along = (radial[j] - cosine[j] * tangential[j]) * scale;
        const double across = tangential[j] * scale;
        // Column 3i + c holds the potential per unit dipole moment along axis c at source i.
        leadField(j, 3 * i + 0) = along * s[0] + across * sensors.x[j];
        leadField(j, 3 * i + 1) = along * s[1] + across * sensors.y[j];
        leadField(j, 3 * i + 2) = along * s[2] + across * sensors.z[j];
      }
    }
  });
}

}  // namespace eegscan
