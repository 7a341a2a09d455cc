// series_block for any x86-64 (and any other machine): plain divisions.
#include "shell/series_block.h"

namespace eegscan {

typedef double KernelLanes __attribute__((vector_size(64)));
typedef long long KernelMask __attribute__((vector_size(64)));
typedef double KernelUnaligned __attribute__((vector_size(64), aligned(8), may_alias));
typedef long long KernelUnalignedMask __attribute__((vector_size(64), aligned(8), may_alias));
// Eight doubles per vector, so one pass of the kernel covers a whole block of kSeriesBlockSensors.
#define KERNEL_WIDTH 8
#define KERNEL_NAME series_block_generic
// Both shortcut tests are constant false, so the kernel never takes the fast tau or Q path.
#define KERNEL_TAU_FAST(tau) false
#define KERNEL_Q_FAST(Q) false
// Each quotient is a true division by the order table entry; the fast flag is evaluated and
// discarded.
#define KERNEL_QUOTIENT(x, in, order, fast) ((void)(fast), (x) / KERNEL_BROADCAST((in).order[order]))

#include "shell/series_block_kernel.inc"

}  // namespace eegscan
