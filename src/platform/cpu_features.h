#pragma once
// Which vector instructions the processor offers, for the kernels that have several bodies.

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TSUMUGI_AVX2_KERNELS 1
#endif

namespace tsumugi {

#if defined(TSUMUGI_AVX2_KERNELS)
inline bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();  // the answer may be wanted before the runtime's own constructors
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#endif

}  // namespace tsumugi
