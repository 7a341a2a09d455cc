// Vectors projected onto the orthogonal complement of an orthonormal basis
// Ao (dimension x nFound, column-major), as RAP/TRAP-MUSIC projects away the
// dipoles it has found.
//
// project_out: removes from y (dimension values) its part in span(Ao); two
// Gram-Schmidt passes, since one leaves rounding of the order of the removed
// part behind.
//
// extend_orthonormal_basis: appends the unit vector of v's part orthogonal to
// Ao as column nFound of Ao; false (Ao unchanged) when nothing is left of v
// (its projected norm at most 1e-12 of its norm).
#pragma once

#include <vector>

namespace eegscan {

void project_out(const std::vector<double>& Ao, int nFound, long dimension, double* y);

bool extend_orthonormal_basis(std::vector<double>& Ao, int nFound, long dimension,
                              std::vector<double> v);

}  // namespace eegscan
