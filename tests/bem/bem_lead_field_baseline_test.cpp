// The fast BEM lead field (rows of B3 and sensors in SIMD lanes, B and B3
// read column by column) against the serial baseline, bit for bit, on
// shapes that leave lane groups and panels part-filled, sensor rows in any
// order, repeated or consecutive, a leading dimension beyond N, empty surfaces, and
// values that test the order of operations: signed zeros, NaN, magnitudes
// whose products would round differently in another order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bem/bem_lead_field.h"
#include "bem/conductivity_profile.h"
#include "bench/baseline/bem_lead_field.h"

using namespace eegscan;

namespace {

struct Shape {
  int counts[3];  // triangles per surface, outermost first
  long extraRows;  // rows of B beyond N (leading dimension N + extraRows)
  int nSensors;
};

const Shape kShapes[] = {
    {{0, 0, 1}, 0, 1},     {{2, 3, 2}, 0, 7},     {{5, 5, 15}, 2, 9},
    {{10, 0, 16}, 0, 8},   {{0, 0, 0}, 3, 3},     {{7, 9, 17}, 1, 17},
    {{40, 40, 47}, 5, 64}, {{21, 22, 33}, 0, 0},  {{100, 90, 80}, 0, 65},
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(BemLeadFieldBaseline, SameBitsAsTheSerialReading) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  int trial = 0;
  for (const Shape& shape : kShapes) {
    for (const double* profile : {quillet_conductivity_profile, norveth_conductivity_profile}) {
      for (int variant = 0; variant < 4; ++variant, ++trial) {
        const long N = shape.counts[0] + shape.counts[1] + shape.counts[2];
        const long K = shape.counts[2];
        const long bRows = N + shape.extraRows;
        std::vector<Point3> CoG(N);
        for (Point3& p : CoG) p = {unit(random), unit(random), unit(random)};
        std::vector<double> B(bRows * N), B3(K * K);
        // Magnitudes spread over many binades, so that a sum in another
        // order or a product fused or regrouped would round differently.
        for (double& b : B) b = std::ldexp(unit(random), exponent(random));
        for (double& b : B3) b = std::ldexp(unit(random), exponent(random));
        if (variant == 1 && !B.empty()) B[B.size() / 2] = -0.0;
        if (variant == 2 && !B3.empty()) B3[B3.size() / 3] = NAN;
        Point3 r = {0.1 * unit(random), 0.1 * unit(random), 0.1 * unit(random)};
        if (variant == 3 && N > 0) r = CoG[N - 1];  // on a centroid: NaN values
        std::vector<int> rows(shape.nSensors);
        for (int& row : rows) row = static_cast<int>(random() % (bRows > 0 ? bRows : 1));
        if (shape.nSensors > 2) rows[1] = rows[0];
        if (variant == 0 && bRows >= shape.nSensors) {
          // Electrodes on consecutive triangles, read with whole-lane loads.
          for (int i = 0; i < shape.nSensors; ++i) {
            rows[i] = static_cast<int>(bRows - shape.nSensors + i);
          }
        }

        std::vector<double> fast(3 * shape.nSensors, 7.0), serial(3 * shape.nSensors, 7.0);
        if (bRows == 0) continue;  // no row to name
        bem_lead_field(r, rows.data(), shape.nSensors, CoG.data(), 3, shape.counts,
                       {B.data(), bRows, N, bRows}, matrix_view(B3.data(), K, K),
                       matrix_view(fast.data(), 3, shape.nSensors), profile);
        baseline::bem_lead_field(r, rows.data(), shape.nSensors, CoG.data(), 3, shape.counts,
                                 B.data(), bRows, B3.data(), serial.data(), profile);
        EXPECT_TRUE(same_bits(fast, serial))
            << "N = " << N << ", K = " << K << ", " << shape.nSensors << " sensors, variant "
            << variant;
      }
    }
  }
  EXPECT_GT(trial, 0);
}

}  // namespace
