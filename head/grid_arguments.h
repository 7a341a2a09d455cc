// Checks shared by the source grids: spacing, margin and the number of
// lattice cells a grid may visit.
#pragma once

// Throws EegscanError badInput unless spacing is positive and finite and
// margin finite and not negative.
void check_grid_spacing(double spacing, double margin);

// Throws EegscanError tooLarge when cells lattice cells (a double, so that
// no product overflows) are more than a grid may hold.
void check_lattice_cells(double cells);
