// source_grid: the points of a cubic lattice inside a head's innermost
// compartment, one per row: what the hosts' source_grid function computes,
// with the choices it makes.
//
// Sphere: sphere_source_grid inside the innermost shell (radius the
// innermost fraction of the profile times the head's radius), where the
// sphere's series holds. BEM: surface_source_grid inside head.innerSurface,
// the innermost surface.
//
// Inputs:
//   head     a sphere head, or a BEM head with innerSurface set (the other
//            BEM fields are not read)
//   spacing  lattice spacing (> 0, the head's length unit)
//   options  the margin, the least distance of a point from the
//            compartment's surface (>= 0); by default half the spacing
// Outputs:
//   nPoints x 3 column-major (one point per row)
// Errors, threads and Ctrl-C: sphere_source_grid's and surface_source_grid's.
#pragma once

#include <vector>

#include "head/head_model.h"

namespace eegscan {

struct SourceGridOptions {
  bool marginGiven = false;
  double margin = 0.0;
};

// The margin of a grid without a 'Margin': half the spacing.
double default_grid_margin(double spacing);

std::vector<double> source_grid(const HeadModel& head, double spacing,
                                const SourceGridOptions& options = {});

}  // namespace eegscan
