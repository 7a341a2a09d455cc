% CELLS_OF_SLICE  The values of one lattice plane as a rows x columns
% array of cells (NaN where the plane holds no grid point or no value).
%
%   cells = cells_of_slice(grid, shown, spacing, origin, normal, across, up, level)
%
%   Inputs: grid nPoints x 3 and shown nPoints x 1 (mm, map_colour_values),
%   the lattice's spacing and origin, the axis normal to the plane and
%   the plane's horizontal and vertical axes (1..3), the plane's
%   coordinate level (mm). Output: cells, one row per lattice step along
%   up and one column per step along across, from the origin.
function cells = cells_of_slice(grid, shown, spacing, origin, normal, across, up, level)
  inPlane = abs(grid(:, normal) - level) < spacing / 2;
  i = round((grid(inPlane, across) - origin(across)) / spacing) + 1;
  j = round((grid(inPlane, up) - origin(up)) / spacing) + 1;
  columns = round((max(grid(:, across)) - origin(across)) / spacing) + 1;
  rows = round((max(grid(:, up)) - origin(up)) / spacing) + 1;
  cells = NaN(rows, columns);
  cells(sub2ind([rows columns], j, i)) = shown(inPlane);
end
