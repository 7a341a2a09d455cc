// The macros of the solid angles on SIMD lanes (bem/lane_centroid_solid_angles.cpp,
// bem/lane_surface_solid_angles.cpp): triangle_solid_angle's operations lane
// by lane, the square roots as vector square roots (correctly rounded, as
// std::sqrt, in a file compiled with -fno-math-errno) and the arctangent as
// a rational approximation within 2 units in the last place of glibc's
// atan2. Macros rather than functions, so that they expand inside each SIMD
// clone (common/simd.h).
#pragma once

#include "common/simd.h"

namespace eegscan {

// atan2 on lanes. |y| and |x| are swapped so that t = min / max lies in
// [0, 1]; above 0.66, atan(t) = pi/4 + atan((t - 1) / (t + 1)); on what is
// left, Cephes' rational form. The quadrant follows: pi/2 - r when swapped,
// pi - r for x < 0 (x = -0 too), and the sign of y (-0 too). Each constant
// pi/k is added as its double and the rounding left over, as Cephes does.
#define LANES_ATAN2(y, x, result)                                                                  \
  do {                                                                                             \
    const Lanes ay_ = (y) < 0.0 ? -(y) : (y);                                                      \
    const Lanes ax_ = (x) < 0.0 ? -(x) : (x);                                                      \
    const LaneMask swap_ = ay_ > ax_;                                                              \
    const Lanes numerator_ = swap_ ? ax_ : ay_, denominator_ = swap_ ? ay_ : ax_;                  \
    Lanes t_ = numerator_ / denominator_;                                                          \
    t_ = denominator_ == 0.0 ? LANES_BROADCAST(0.0) : t_;                                          \
    const LaneMask high_ = t_ > 0.66;                                                              \
    const Lanes u_ = high_ ? (t_ - 1.0) / (t_ + 1.0) : t_;                                         \
    const Lanes z_ = u_ * u_;                                                                      \
    const Lanes p_ = (((-8.750608600031904122785e-1 * z_ + -1.615753718733365076637e1) * z_ +      \
                       -7.500855792314704667340e1) * z_ + -1.228866684490136173410e2) * z_ +        \
                     -6.485021904942025371773e1;                                                   \
    const Lanes q_ = ((((z_ + 2.485846490142306297962e1) * z_ + 1.650270098316988542046e2) * z_ +  \
                       4.328810604912902668951e2) * z_ + 4.853903996359136964868e2) * z_ +          \
                     1.945506571482613964425e2;                                                    \
    Lanes r_ = u_ * (z_ * p_ / q_) + u_;                                                           \
    r_ = high_ ? (r_ + 3.061616997868382943065e-17) + 0.78539816339744830962 : r_;                 \
    r_ = swap_ ? (1.57079632679489661923 - r_) + 6.123233995736765886130e-17 : r_;                 \
    const LaneMask negativeX_ = (LaneMask)(x) < 0;  /* the sign bit: -0 too */       \
    r_ = negativeX_ ? (3.14159265358979323846 - r_) + 1.2246467991473531772e-16 : r_;              \
    (result) = (LaneMask)(y) < 0 ? -r_ : r_;                                              \
  } while (0)

// Square roots lane by lane, correctly rounded as std::sqrt: the file is
// compiled without errno for math functions (CMakeLists.txt), so that the
// loop becomes one vector square root.
#define LANES_SQRT(value, result)                                                       \
  do {                                                                                  \
    Lanes root_ = (value);                                                              \
    for (int k_ = 0; k_ < kLanes; ++k_) root_[k_] = __builtin_sqrt(root_[k_]);          \
    (result) = root_;                                                                   \
  } while (0)

// triangle_solid_angle(p, a, b, c) for the eight points (x, y, z) of the
// lanes (a, b, c Point3), its operations in its order, lane by lane: the
// result in `angle` (Lanes).
#define LANES_TRIANGLE_SOLID_ANGLE(a, b, c, x, y, z, angle)                                        \
  do {                                                                                             \
    const Lanes rax = a.x - x, ray = a.y - y, raz = a.z - z;                                       \
    const Lanes rbx = b.x - x, rby = b.y - y, rbz = b.z - z;                                       \
    const Lanes rcx = c.x - x, rcy = c.y - y, rcz = c.z - z;                                       \
    Lanes la, lb, lc;                                                                              \
    LANES_SQRT((rax * rax + ray * ray) + raz * raz, la);                                           \
    LANES_SQRT((rbx * rbx + rby * rby) + rbz * rbz, lb);                                           \
    LANES_SQRT((rcx * rcx + rcy * rcy) + rcz * rcz, lc);                                           \
    const Lanes bxcX = rby * rcz - rbz * rcy, bxcY = rbz * rcx - rbx * rcz,                        \
                bxcZ = rbx * rcy - rby * rcx;                                                      \
    const Lanes numerator = (rax * bxcX + ray * bxcY) + raz * bxcZ;                                \
    const Lanes abDot = (rax * rbx + ray * rby) + raz * rbz;                                       \
    const Lanes acDot = (rax * rcx + ray * rcy) + raz * rcz;                                       \
    const Lanes bcDot = (rbx * rcx + rby * rcy) + rbz * rcz;                                       \
    const Lanes denominator = ((la * lb * lc + abDot * lc) + acDot * lb) + bcDot * la;             \
    Lanes angle_;                                                                                  \
    LANES_ATAN2(numerator, denominator, angle_);                                                   \
    (angle) = 2.0 * angle_;                                                                        \
  } while (0)

}  // namespace eegscan
