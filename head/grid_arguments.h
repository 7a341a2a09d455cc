// What the source grids share: the checks of spacing, margin and the size a
// grid may reach, and the grid's points as one array.
#pragma once

#include <vector>

namespace eegscan {

// Throws EegscanError badInput unless spacing is positive and finite and
// margin finite and not negative.
void check_grid_spacing(double spacing, double margin);

// Refuses a grid before it is built, from an estimate of its points (at
// least as many as it will hold, in doubles so that no tiny spacing
// overflows a count): EegscanError tooLarge when the estimate exceeds 2e9
// points or the lattice cells visited exceed 1e13, or when the grid's peak
// would not fit in the memory the process may use (require_available_memory).
// The peak counts the grid twice (its coordinates as they are gathered, then
// the host's copy of the finished grid) and workBytes of the builder's own.
void check_grid_size(double spacing, double points, double cells, double workBytes);

// The points of coordinates x, y, z (n each) as an n x 3 column-major array,
// one point per row. Each coordinate vector is freed once copied, so that the
// peak is twice the grid rather than three times.
std::vector<double> grid_points(std::vector<double>&& x, std::vector<double>&& y,
                                std::vector<double>&& z);

}  // namespace eegscan
