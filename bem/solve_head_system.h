// X = A'^-1 W for the system matrix A of a BEM head (N x N, given by its
// columns: SystemMatrixColumns) and the electrodes' weights W (N x nE): the
// N x nE electrode rows of A^-1, transposed.
//
// By default A is factorised in single precision (lu_factorise_wide on
// floats, about half the time of the double factorisation) and the solve
// refined in double (refined_transposed_solve): the result agrees with the
// solve from double factors to about cond(A) * 1e-16 (2e-15 to 3e-15 of the
// largest on the icosphere heads of the tests and the benchmark, whose
// condition number is about 130). Up to order kMaxKeptSystemOrder, and
// where options.availableBytes holds it, A is also kept in double for the
// residuals (1.5 times the double factorisation's memory); otherwise A's
// columns are made again for each residual and the single copy is the one
// N x N array (half the memory). The double factorisation
// (lu_factorise_wide_with_condition, dgetrs) is used instead when the
// single factors' condition estimate is below
// kMinSingleReciprocalCondition, a pivot is zero, a value does not fit a
// float, or the refinement has not converged after kMaxRefinements
// residuals: then the verdict below is that of the double factors.
//
// Inputs:
//   N        A's order
//   fill     fill(first, slab): A's columns first .. first + slab.columns
//            - 1 in double into slab (N x count, leading dimension N)
//   W        N x nE, column-major
//   options  refine: false for the double factorisation alone;
//            maxKeptOrder: the largest N whose A is kept in double;
//            availableBytes: the memory that may still be allocated (A is
//            not kept when 12 N^2 + 32 N nE bytes exceed it)
// Outputs:
//   X            N x nE
//   refinements  residuals the refinement made, or 0 when the double
//                factorisation solved
//   keptInDouble whether A was kept in double beside its single copy
//
// Throws EegscanError(singular) ("the system matrix") when the double
// factors' reciprocal condition estimate is below kMinReciprocalCondition;
// EegscanError(interrupted) between steps; std::bad_alloc when A in double
// cannot be had (memory that runs out on the single-precision path sends
// the call to the double factorisation instead).
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "common/matrix_view.h"

namespace eegscan {

constexpr long kMaxKeptSystemOrder = 8192;
constexpr double kMinSingleReciprocalCondition = 1e-5;
constexpr int kMaxRefinements = 10;

struct HeadSystemOptions {
  bool refine = true;
  long maxKeptOrder = kMaxKeptSystemOrder;
  // The bytes the call may still allocate (available_memory()): A is kept
  // in double only when it, its single copy and the solve's arrays fit in
  // them.
  double availableBytes = std::numeric_limits<double>::infinity();
};

struct HeadSystemSolution {
  std::vector<double> X;
  int refinements = 0;
  bool keptInDouble = false;  // A kept in double for the residuals
};

using FillColumns = std::function<void(long first, const MutableMatrixView& slab)>;

HeadSystemSolution solve_head_system(long N, const FillColumns& fill, const double* W, long nE,
                                     const HeadSystemOptions& options = {});

}  // namespace eegscan
