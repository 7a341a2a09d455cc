// What the source grids share: the checks of spacing, margin and the number
// of lattice cells a grid may visit, and the grid's points as one array.
#pragma once

#include <vector>

// Throws EegscanError badInput unless spacing is positive and finite and
// margin finite and not negative.
void check_grid_spacing(double spacing, double margin);

// Throws EegscanError tooLarge when cells lattice cells (a double, so that
// no product overflows) are more than a grid may hold.
void check_lattice_cells(double cells);

// The points of coordinates x, y, z (n each) as an n x 3 column-major array,
// one point per row.
std::vector<double> grid_points(const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<double>& z);
