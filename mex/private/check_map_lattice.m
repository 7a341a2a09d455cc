% CHECK_MAP_LATTICE  The lattice of a grid in mm, checked to be drawable.
%
%   [spacing, origin] = check_map_lattice(grid)
%
%   Input: grid nPoints x 3 in mm. Outputs: the lattice spacing (mm) and
%   origin (1 x 3, the grid's lowest corner). Each slice is an image of one
%   pixel per lattice cell: a grid off the lattice, or one spread over a box
%   of more cells than a figure can show (2^22 in a slice), is refused.
function [spacing, origin] = check_map_lattice(grid)
  spacing = lattice_spacing(grid);
  origin = min(grid, [], 1);
  scaled = (grid - repmat(origin, size(grid, 1), 1)) / spacing;
  if any(abs(scaled(:) - round(scaled(:))) > 1e-6)
    error('eegscan:plot_music_map:badInput', ...
          'plot_music_map: the grid points are not on a cubic lattice (as source_grid makes them) of spacing %g mm', spacing);
  end
  cells = round(max(scaled, [], 1)) + 1;
  if max([cells(1) * cells(2), cells(1) * cells(3), cells(2) * cells(3)]) > 2^22
    error('eegscan:plot_music_map:badInput', ...
          'plot_music_map: the grid spans %d x %d x %d lattice cells of %g mm: too many to draw as slices', cells, spacing);
  end
end
