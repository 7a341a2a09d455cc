% MAP_ROWS  The points plot_music_map's rows of slices pass through.
%
%   [planes, captions] = map_rows(grid, values, options, marks, spacing, origin)
%
%   A row through 'Point' when given, then one row through each dipole;
%   without either, one row through the grid point of the largest value.
%   Each row's planes are the lattice planes nearest its point (a dipole
%   beyond the grid's extent gets the outermost plane). A 'Projection' has
%   one row and no planes.
%
%   Inputs: grid nPoints x 3 (mm), values nPoints, options from
%   check_map_arguments, marks from map_marks (mm), spacing and origin of
%   the lattice (mm).
%   Outputs: planes nRows x 3 (mm; NaN for a projection), captions
%   nRows x 1 cell of the rows' titles.
function [planes, captions] = map_rows(grid, values, options, marks, spacing, origin)
  top = max(grid, [], 1);
  on_lattice = @(point) origin + spacing * round((point - origin) / spacing);
  where = @(point) sprintf('(%.1f, %.1f, %.1f) mm', round(10 * point) / 10 + 0);
  if options.projection
    planes = NaN(1, 3);
    captions = {'maximum-intensity projection: the largest value along the line of sight'};
    return;
  end
  planes = zeros(0, 3);
  captions = {};
  if ~isempty(options.point)
    point = options.point * marks.scale;
    plane = on_lattice(point);
    if any(plane < origin - spacing / 2 | plane > top + spacing / 2)
      error('eegscan:plot_music_map:badInput', ['plot_music_map: ''Point'' (%g, %g, %g) mm lies outside the grid, ' ...
            'which spans x %g .. %g, y %g .. %g, z %g .. %g mm'], point, [origin; top]);
    end
    planes(end + 1, :) = plane;
    captions{end + 1, 1} = ['slices through ' where(point)];
  end
  for k = 1:size(marks.dipolePositions, 1)
    point = marks.dipolePositions(k, :);
    planes(end + 1, :) = min(max(on_lattice(point), origin), top); %#ok<AGROW>
    captions{end + 1, 1} = sprintf('dipole %d at %s', k, where(point)); %#ok<AGROW>
  end
  if isempty(planes)
    ranked = double(values(:));
    ranked(isnan(ranked)) = -Inf;
    [~, best] = max(ranked);
    planes = grid(best, :);
    captions = {['slices through the largest value, at ' where(grid(best, :))]};
  end
end
