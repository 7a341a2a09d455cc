#include "shell/profile_series_block.h"

#include <cstring>

namespace eegscan {

namespace {

// Eight doubles: one AVX-512 register, two AVX2 ones, four SSE2 ones.
typedef double Lanes __attribute__((vector_size(64)));
constexpr int kLaneWidth = 8;
// Four independent groups of lanes per order keep the recurrences' chains
// of dependent operations from stalling the multiply-add units.
constexpr int kGroups = kProfileBlockSensors / kLaneWidth;

using Kernel = void (*)(const ProfileOrderTables&, const double*, const double*, int,
                        const double*, double*, double*);

#define PROFILE_KERNEL_NAME kernel_generic
#define PROFILE_KERNEL_TARGET
#include "shell/profile_series_block_kernel.inc"
#undef PROFILE_KERNEL_NAME
#undef PROFILE_KERNEL_TARGET

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PROFILE_X86_KERNELS 1
#define PROFILE_KERNEL_NAME kernel_avx2
#define PROFILE_KERNEL_TARGET __attribute__((target("avx2,fma")))
#include "shell/profile_series_block_kernel.inc"
#undef PROFILE_KERNEL_NAME
#undef PROFILE_KERNEL_TARGET
#define PROFILE_KERNEL_NAME kernel_avx512
#define PROFILE_KERNEL_TARGET __attribute__((target("avx512f,fma")))
#include "shell/profile_series_block_kernel.inc"
#undef PROFILE_KERNEL_NAME
#undef PROFILE_KERNEL_TARGET
#endif

// By the features the processor reports (not its model name: a processor
// of any maker with AVX-512 and FMA takes the widest kernel).
Kernel pick_kernel() {
#ifdef PROFILE_X86_KERNELS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) return kernel_avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return kernel_avx2;
#endif
  return kernel_generic;
}

}  // namespace

void profile_series_block(const ProfileOrderTables& tables, const double* w, const double* u,
                          int N, const double* x, double* radial, double* tangential) {
  static const Kernel kernel = pick_kernel();
  kernel(tables, w, u, N, x, radial, tangential);
}

}  // namespace eegscan
