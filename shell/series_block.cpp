/*
 * Sends series_block to the widest kernel the running processor supports. The choice is made on
 * the first call and kept, and each version covers all eight sensors from offset 0.
 */
#include "shell/series_block.h"

namespace eegscan {

namespace {

using SeriesBlockVersion = void (*)(const SeriesBlock&, int, double[3][kSeriesBlockSensors]);

SeriesBlockVersion widest_version() {
#if defined(EEGSCAN_X86_KERNELS)
  __builtin_cpu_init();
  // AVX-512 is tested first, so it wins when both widths are present; FMA must accompany either
  // width.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) {
    return series_block_avx512;
  }
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return series_block_avx2;
#endif
  return series_block_generic;
}

}  // namespace

void series_block(const SeriesBlock& block, double V[3][kSeriesBlockSensors]) {
  static const SeriesBlockVersion version = widest_version();
  version(block, 0, V);
}

}  // namespace eegscan
