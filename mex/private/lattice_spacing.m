% LATTICE_SPACING  The smallest step between distinct coordinates along any
% axis of a grid (nPoints x 3); 5 for a single point (any cell size will do).
function spacing = lattice_spacing(grid)
  extent = max(max(grid, [], 1) - min(grid, [], 1));
  spacing = Inf;
  for axis = 1:3
    steps = diff(sort(grid(:, axis)));
    steps = steps(steps > 1e-6 * extent);
    if ~isempty(steps)
      spacing = min(spacing, min(steps));
    end
  end
  if ~isfinite(spacing)
    spacing = 5;
  end
end
