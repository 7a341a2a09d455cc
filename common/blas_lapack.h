// The BLAS and LAPACK routines the libraries call, as the Fortran libraries
// export them (Debian's OpenBLAS, or the reference build through the
// alternatives; linked through find_package(BLAS) and find_package(LAPACK)
// by the libraries that call them). Arrays are column-major and every
// argument goes by address; every size is a 32-bit int; each trailing
// size_t is the hidden length of a character argument that
// gfortran-compiled routines expect.
#pragma once

#include <cstddef>

extern "C" {
// BLAS
void dgemm_(const char* transA, const char* transB, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t transALength,
            std::size_t transBLength);
// Single-precision general matrix multiply, C = alpha * op(A) * op(B) + beta * C.
void sgemm_(const char* transA, const char* transB, const int* m, const int* n, const int* k,
            const float* alpha, const float* a, const int* lda, const float* b, const int* ldb,
            const float* beta, float* c, const int* ldc, std::size_t transALength,
            std::size_t transBLength);
// Exchanges two double vectors element by element, with strides incx and incy.
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
// Multiplies B by a triangular A from the side given, in place: B = alpha * op(A) * B or alpha * B
// * op(A).
void dtrmm_(const char* side, const char* uplo, const char* transA, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t sideLength, std::size_t uploLength,
            std::size_t transALength, std::size_t diagLength);
// Solves a triangular system with many right-hand sides in place, overwriting B with the solution.
void dtrsm_(const char* side, const char* uplo, const char* transA, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb, std::size_t sideLength, std::size_t uploLength,
            std::size_t transALength, std::size_t diagLength);
// The single-precision form of dtrsm_.
void strsm_(const char* side, const char* uplo, const char* transA, const char* diag, const int* m,
            const int* n, const float* alpha, const float* a, const int* lda, float* b,
            const int* ldb, std::size_t sideLength, std::size_t uploLength,
            std::size_t transALength, std::size_t diagLength);

// LAPACK
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm,
             double* rcond, double* work, int* iwork, int* info, std::size_t normLength);
// Least squares or minimum norm through a QR or LQ factorisation; lwork = -1 makes it a workspace
// query only.
void dgels_(const char* trans, const int* m, const int* n, const int* nrhs, double* a,
            const int* lda, double* b, const int* ldb, double* work, const int* lwork, int* info,
            std::size_t transLength);
// Solves A X = B through an LU factorisation with partial pivoting, leaving the factors in a and
// the pivots in ipiv.
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
            const int* ldb, int* info);
// Singular value decomposition; the job characters choose how much of U and V^T is formed.
void dgesvd_(const char* jobU, const char* jobVt, const int* m, const int* n, double* a,
             const int* lda, double* s, double* u, const int* ldu, double* vt, const int* ldvt,
             double* work, const int* lwork, int* info, std::size_t jobULength,
             std::size_t jobVtLength);
// QR factorisation: R goes into the upper triangle, and the Householder vectors go below it with
// their scalars in tau.
void dgeqrf_(const int* m, const int* n, double* a, const int* lda, double* tau, double* work,
             const int* lwork, int* info);
// LU factorisation with partial pivoting; info > 0 names a zero diagonal entry of U, 1-based.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// Inverts a matrix in place from its dgetrf factors and pivots.
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
// Solves with the factors and pivots from dgetrf; trans selects A, its transpose or its conjugate
// transpose.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t transLength);
// The single-precision form of dgetrf_.
void sgetrf_(const int* m, const int* n, float* a, const int* lda, int* ipiv, int* info);
// The single-precision form of dgetrs_.
void sgetrs_(const char* trans, const int* n, const int* nrhs, const float* a, const int* lda,
             const int* ipiv, float* b, const int* ldb, int* info, std::size_t transLength);
// Applies the row interchanges ipiv[k1-1..k2-1] (1-based rows) to the n columns of a.
void dlaswp_(const int* n, double* a, const int* lda, const int* k1, const int* k2,
             const int* ipiv, const int* incx);
// The single-precision form of dlaswp_.
void slaswp_(const int* n, float* a, const int* lda, const int* k1, const int* k2, const int* ipiv,
             const int* incx);
// Forms the m x n matrix Q with orthonormal columns from the k reflectors that dgeqrf_ left in a
// and tau.
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
// Eigenvalues, ascending, and optionally eigenvectors of a symmetric matrix, read from the
// triangle that uplo names.
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t jobzLength,
            std::size_t uploLength);
// Inverts a triangular matrix in place with the unblocked algorithm; diag "U" takes the diagonal
// as all ones.
void dtrti2_(const char* uplo, const char* diag, const int* n, double* a, const int* lda, int* info,
             std::size_t uploLength, std::size_t diagLength);
}

namespace eegscan {

// C = alpha * A * B + beta * C on column-major matrices (no transposes);
// nothing for an empty C.
inline void multiply_matrices(int m, int n, int k, double alpha, const double* a, long lda,
                              const double* b, long ldb, double beta, double* c, long ldc) {
  // C has no element when m or n is 0, so the call is skipped; a k of 0 still goes through, and
  // dgemm then only scales C by beta.
  if (m == 0 || n == 0) return;
  // A leading dimension of 0 or less, as an empty view may have, becomes 1, the least BLAS
  // accepts; each long is narrowed to BLAS's 32-bit int.
  const int la = static_cast<int>(lda > 0 ? lda : 1);
  const int lb = static_cast<int>(ldb > 0 ? ldb : 1);
  const int lc = static_cast<int>(ldc > 0 ? ldc : 1);
  // Each "N" is one character long, hence the two hidden lengths of 1; with no transposes, A is m
  // x k and B is k x n.
  dgemm_("N", "N", &m, &n, &k, &alpha, a, &la, b, &lb, &beta, c, &lc, 1, 1);
}

}  // namespace eegscan
