% CELLS_OF_PROJECTION  The largest value along the normal axis over each
% cell of the plane (a maximum-intensity projection; NaN where the line
% holds no value).
%
%   cells = cells_of_projection(grid, shown, spacing, origin, normal, across, up)
%
%   Inputs and output as cells_of_slice, without a plane's coordinate.
function cells = cells_of_projection(grid, shown, spacing, origin, normal, across, up) %#ok<INUSL>
  known = ~isnan(shown);
  i = round((grid(known, across) - origin(across)) / spacing) + 1;
  j = round((grid(known, up) - origin(up)) / spacing) + 1;
  columns = round((max(grid(:, across)) - origin(across)) / spacing) + 1;
  rows = round((max(grid(:, up)) - origin(up)) / spacing) + 1;
  cells = NaN(rows, columns);
  if any(known)
    largest = accumarray([j i], shown(known), [rows columns], @max, NaN);
    cells = largest;
  end
end
