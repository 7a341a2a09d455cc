% GRID_PEAKS  Local maxima of values over the points of a cubic lattice.
%
%   [index, value] = grid_peaks(grid, values)
%   [index, value] = grid_peaks(grid, values, count, Name, Value...)
%
%   A point is a local maximum (a peak) when none of its 26 lattice
%   neighbours that belong to the grid holds a larger value; points of equal
%   value next to each other are all peaks. Use it on a map of a scan
%   (e.g. V1 of music_scan or tressin) to find the candidate sources.
%
%   Inputs:
%     grid     nPoints x 3 points of a cubic lattice, one point per row (as
%              source_grid returns them; any length unit, any offset of the
%              lattice, any order of the points, gaps allowed).
%     values   nPoints values, one per point (a vector). NaN counts as the
%              smallest value and is never a peak.
%     count    the most peaks to return (default: all), a positive whole
%              number or Inf.
%   Options (name-value, names in any case):
%     'Spacing'  the lattice spacing in the unit of grid (default: the
%                smallest step between distinct coordinates along any axis).
%
%   Memory grows with the number of points, not with the grid's bounding
%   box: a sparse grid spread over a large box is looked up point by point.
%
%   Outputs:
%     index    numbers of the peak points (rows of grid), as a column,
%              largest value first (at most count of them).
%     value    their values, in the same order.
%
%   @error usage@ fewer than two inputs
%   @error badShape@ grid not nPoints x 3 (a 3 x nPoints array is refused:
%   @+@ points go one per row)
%   @error badInput@ grid not real and finite, values not one per point,
%   @+@ count not a positive whole number, grid points off the lattice of
%   @+@ the spacing, a spacing so fine that the grid's box holds over 2^52
%   @+@ lattice cells
%   @error badOption@ an unknown option, or a spacing that is not a positive
%   @+@ finite scalar
%
%   Example: two bumps on a 5 mm lattice; the two peaks come out at them.
%     [x, y, z] = ndgrid(-0.05:0.005:0.05);
%     grid = [x(:) y(:) z(:)];
%     bump = @(c, w) w * exp(-sum((grid - c) .^ 2, 2) / 0.01^2);
%     values = bump([0.02 0 0.01], 1) + bump([-0.02 0.01 0], 0.5);
%     [index, value] = grid_peaks(grid, values, 2);
%     grid(index, :)   % [0.02 0 0.01; -0.02 0.01 0]
%
%   See also ICOSPHERE, PLOT_MUSIC_MAP.
function [index, value] = grid_peaks(varargin)
  if nargin < 2
    error('eegscan:grid_peaks:usage', ...
          'grid_peaks: usage: [index, value] = grid_peaks(grid, values, count, Name, Value...)');
  end
  grid = varargin{1};
  values = varargin{2};
  count = Inf;
  options = varargin(3:end);
  if ~isempty(options) && ~ischar(options{1})
    count = options{1};
    options = options(2:end);
  end
  if ~isnumeric(grid) || ~isreal(grid) || ndims(grid) ~= 2
    error('eegscan:grid_peaks:badInput', 'grid_peaks: grid must be a real nPoints x 3 array');
  end
  if size(grid, 2) ~= 3
    error('eegscan:grid_peaks:badShape', ...
          'grid_peaks: grid must be nPoints x 3 (one point per row), not %d x %d', size(grid, 1), size(grid, 2));
  end
  grid = double(grid);
  nPoints = size(grid, 1);
  if ~all(isfinite(grid(:)))
    error('eegscan:grid_peaks:badInput', 'grid_peaks: grid holds NaN or Inf');
  end
  if ~isnumeric(values) || ~isreal(values) || numel(values) ~= nPoints || (nPoints > 0 && ~isvector(values))
    error('eegscan:grid_peaks:badInput', 'grid_peaks: values must be a real vector of %d values, one per point', nPoints);
  end
  if ~isnumeric(count) || ~isscalar(count) || ~(count >= 1) || (isfinite(count) && count ~= round(count))
    error('eegscan:grid_peaks:badInput', 'grid_peaks: count must be a positive whole number or Inf');
  end
  spacing = [];
  if mod(numel(options), 2) ~= 0
    error('eegscan:grid_peaks:badOption', 'grid_peaks: options come in name-value pairs');
  end
  for k = 1:2:numel(options)
    name = options{k};
    if ~ischar(name) || ~strcmpi(name, 'Spacing')
      error('eegscan:grid_peaks:badOption', 'grid_peaks: unknown option (the only one is ''Spacing'')');
    end
    spacing = options{k + 1};
    if ~isnumeric(spacing) || ~isscalar(spacing) || ~(spacing > 0) || ~isfinite(spacing)
      error('eegscan:grid_peaks:badOption', 'grid_peaks: ''Spacing'' must be a positive finite scalar');
    end
  end
  index = zeros(0, 1);
  value = zeros(0, 1);
  if nPoints == 0
    return;
  end
  if isempty(spacing)
    spacing = lattice_spacing(grid);
  end

  % Lattice coordinates from 2 upward, so that every neighbour lies inside a
  % volume padded by one cell on each side.
  scaled = (grid - repmat(min(grid, [], 1), nPoints, 1)) / spacing;
  lattice = round(scaled);
  if any(abs(scaled(:) - lattice(:)) > 1e-6)
    error('eegscan:grid_peaks:badInput', 'grid_peaks: the grid points are not on a cubic lattice of spacing %g', spacing);
  end
  lattice = lattice + 2;
  dims = max(lattice, [], 1) + 1;
  % Each cell's number must be a whole double.
  if prod(dims) > 2^52
    error('eegscan:grid_peaks:badInput', 'grid_peaks: the lattice spans %g x %g x %g cells: spacing %g is too fine for the grid', ...
          dims, spacing);
  end
  values = double(values(:));
  values(isnan(values)) = -Inf;
  at = (lattice(:, 1) - 1) + dims(1) * ((lattice(:, 2) - 1) + dims(2) * (lattice(:, 3) - 1)) + 1;
  % A volume over the bounding box where it is not much larger than the grid
  % (grids from source_grid fill most of theirs); otherwise the neighbours
  % are looked up among the points' own cells, so a sparse grid spread over
  % a large box needs no more memory than its points.
  useVolume = prod(dims) <= max(8 * nPoints, 2^20);
  if useVolume
    volume = -Inf(dims);
    volume(at) = values;
  end
  isPeak = values > -Inf;
  for dx = -1:1
    for dy = -1:1
      for dz = -1:1
        if dx == 0 && dy == 0 && dz == 0
          continue;
        end
        cell = at + dx + dims(1) * (dy + dims(2) * dz);
        if useVolume
          neighbour = volume(cell);
        else
          [present, where] = ismember(cell, at);
          neighbour = -Inf(nPoints, 1);
          neighbour(present) = values(where(present));
        end
        isPeak = isPeak & values >= neighbour;
      end
    end
  end
  index = find(isPeak);
  [value, order] = sort(values(index), 'descend');
  index = index(order);
  keep = 1:min(count, numel(index));
  index = index(keep);
  value = value(keep);
end

function spacing = lattice_spacing(grid)
  % The smallest step between distinct coordinates along any axis; steps
  % below a millionth of the extent are rounding, not lattice.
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
    spacing = 1;   % one point, or all on one spot: no neighbours either way
  end
end
