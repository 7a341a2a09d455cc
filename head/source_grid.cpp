/*
 * Settles the margin, then dispatches by head kind: a sphere grid fills the innermost shell's
 * ball, and a BEM grid fills the inner surface.
 */
#include "head/source_grid.h"

#include "head/sphere_source_grid.h"
#include "head/surface_source_grid.h"

namespace eegscan {

double default_grid_margin(double spacing) { return 0.5 * spacing; }

std::vector<double> source_grid(const HeadModel& head, double spacing,
                                const SourceGridOptions& options) {
  const double margin = options.marginGiven ? options.margin : default_grid_margin(spacing);
  if (head.kind == HeadKind::sphere) {
    // E.g. pemrick's 0.8 of radius 10 gives a ball of radius 8; spacing 4 with no margin given
    // gives margin 2.
    return sphere_source_grid(head.sphere.centre,
                              head.sphere.profile.fractions.front() * head.sphere.radius, spacing,
                              margin);
  }
  return surface_source_grid(head.innerSurface.vertices, head.innerSurface.triangles,
                             head.innerSurface.nTriangles, spacing, margin);
}

}  // namespace eegscan
