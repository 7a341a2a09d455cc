// WorkingSpace: the space in which scans of recorded data compare lead fields
// with data, and working_space, which makes it.
//
// Data and lead fields are referenced alike and then, when a noise covariance
// is given, whitened. A reference leaves one direction without signal (the
// constant vector for the average reference, the reference electrode's row
// for an electrode reference), so the working space drops it: its dimension
// is nElectrodes - 1 after a reference, and the rank of the referenced noise
// covariance after whitening (its pseudo-inverse square root on the range).
//
//   none, no covariance       identity, dimension nElectrodes (values pass
//                             through untouched)
//   average, no covariance    coordinates in an orthonormal basis of the
//                             vectors orthogonal to the constant vector (a
//                             Householder reflection): distances between
//                             average-referenced vectors are kept
//   electrode k, no cov.      the other electrodes' rows minus row k
//   with covariance C         Lambda^(-1/2) F' T0, where T0 is the
//                             transform above and F, Lambda are the
//                             eigenvectors and eigenvalues of T0 C T0' above
//                             1e-10 of the largest (C is referenced by T0, so
//                             a C of raw or of referenced data both serve)
//
// A covariance far from 1 (1e-300 eye) is first multiplied by a power of four
// (safe_scale) so that its inverse square root neither overflows nor loses
// digits; the working coordinates are then those of the caller's covariance
// divided by its square root, a factor no MUSIC value depends on, recorded in
// covarianceScale for results that carry the data's unit.
//
// The space carries the reference it was made for, so that the scans take
// one object: what works in the space applies that reference.
//
// Inputs (working_space):
//   reference        the reference of data and lead fields (kept in the
//                    space)
//   noiseCovariance  nElectrodes x nElectrodes, symmetric positive
//                    semidefinite, or a view with no data for none
// Outputs: the transform; throws EegscanError(badInput) for a covariance
//   that is not symmetric, has a clearly negative eigenvalue or leaves fewer
//   than three dimensions.
#pragma once

#include <vector>

#include "common/matrix_view.h"
#include "head/reference.h"

namespace eegscan {

struct WorkingSpace {
  enum class Form { identity, averageReference, electrodeReference, dense };
  Form form = Form::identity;
  // The reference of data and lead fields in this space (none for the
  // identity a default space is).
  Reference reference{ReferenceKind::none, -1};
  long nElectrodes = 0;
  long dimension = 0;
  long electrode = -1;             // electrodeReference: 0-based
  std::vector<double> transform;   // dense: dimension x nElectrodes
  // The factor the noise covariance was multiplied by before whitening (1
  // inside the safe range): working coordinates are the caller's whitened
  // ones divided by sqrt(covarianceScale).
  double covarianceScale = 1.0;

  bool is_identity() const { return form == Form::identity; }
};

WorkingSpace working_space(const Reference& reference, const MatrixView& noiseCovariance,
                           long nElectrodes);

// out (dimension x n) = the working-space coordinates of the columns of in
// (nElectrodes x n). Dense transforms go through the BLAS: call from the
// calling thread, not from a worker.
void to_working_space(const WorkingSpace& space, const MatrixView& in, const MutableMatrixView& out);

// The transform as a dense matrix T (dimension x nElectrodes, column-major):
// to_working_space of the identity, so that T X is the working form of X.
std::vector<double> dense_transform(const WorkingSpace& space);

// After a reference, a lead field that the reference removes (the same at
// every electrode) is left as rounding, which the scans would take for a
// direction. Sets to exactly zero each point's working-space lead field
// (dimension x 3 of `working`) whose norm is below 1e-12 of what the
// transform can make of its electrode-space lead field (nElectrodes x 3 of
// `electrode`): |T L| <= 1e-12 |T| |L|, Frobenius norms. count points.
void clear_vanished_lead_fields(const WorkingSpace& space, const MatrixView& electrode,
                                const MutableMatrixView& working, long count);

// The working-space lead fields of `count` points, as the scans' lead-field
// sources hold them: working (resized to dimension x 3 count) =
// to_working_space of electrode (nElectrodes x 3 count), then
// clear_vanished_lead_fields. Calling thread (dense transforms use the
// BLAS).
void working_lead_fields(const WorkingSpace& space, const MatrixView& electrode, long count,
                         std::vector<double>& working);

}  // namespace eegscan
