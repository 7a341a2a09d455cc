#include "shell/profile_series_block.h"

#include <cstring>

namespace {

// Eight doubles: one AVX-512 register, two AVX2 ones, four SSE2 ones.
typedef double Lanes __attribute__((vector_size(64)));
constexpr int kLaneWidth = 8;
constexpr int kGroups = kProfileBlockSensors / kLaneWidth;

}  // namespace

// Four independent groups of lanes per order keep the recurrences' chains
// of dependent operations from stalling the multiply-add units.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target_clones("arch=skylake-avx512", "arch=haswell", "default")))
#endif
void profile_series_block(const ProfileOrderTables& tables, const double* w, const double* u,
                          int N, const double* x, double* radial, double* tangential) {
  Lanes cosine[kGroups], Pprev[kGroups], P[kGroups], Dprev[kGroups], D[kGroups];
  Lanes sumRadial[kGroups], sumTangential[kGroups];
  for (int g = 0; g < kGroups; ++g) {
    std::memcpy(&cosine[g], x + g * kLaneWidth, sizeof(Lanes));
    Pprev[g] = cosine[g] * 0.0 + 1.0;
    P[g] = cosine[g];
    Dprev[g] = cosine[g] * 0.0;
    D[g] = Dprev[g] + 1.0;
    sumRadial[g] = Dprev[g];
    sumTangential[g] = Dprev[g];
  }
  for (int n = 1; n <= N; ++n) {
    const double wn = w[n], un = u[n];
    const double nextRatio = tables.nextRatio[n], prevRatio = tables.prevRatio[n];
    const double twoNPlusOne = tables.twoNPlusOne[n];
    for (int g = 0; g < kGroups; ++g) {
      sumRadial[g] = wn * P[g] + sumRadial[g];
      sumTangential[g] = un * D[g] + sumTangential[g];
      const Lanes Pnext = (nextRatio * cosine[g]) * P[g] - prevRatio * Pprev[g];
      const Lanes Dnext = twoNPlusOne * P[g] + Dprev[g];
      Pprev[g] = P[g];
      P[g] = Pnext;
      Dprev[g] = D[g];
      D[g] = Dnext;
    }
  }
  for (int g = 0; g < kGroups; ++g) {
    std::memcpy(radial + g * kLaneWidth, &sumRadial[g], sizeof(Lanes));
    std::memcpy(tangential + g * kLaneWidth, &sumTangential[g], sizeof(Lanes));
  }
}
