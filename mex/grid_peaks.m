% GRID_PEAKS  Local maxima of values over the points of a cubic lattice.
%
%   [index, value] = grid_peaks(grid, values)
%   [index, value] = grid_peaks(grid, values, count, Name, Value...)
%
%   A point is a local maximum (a peak) when none of its 26 lattice
%   neighbours that belong to the grid holds a larger value, and none that
%   comes before it in the grid holds the same value: a plateau of equal
%   values gives one peak, its first point. This is the rule of music_scan's
%   info.peaks, so grid_peaks(grid, V1) returns those peaks. Use it on a map
%   of a scan (e.g. V1 of music_scan or tressin) to find the candidate
%   sources.
%
%   Inputs:
%     grid     nPoints x 3 points of a lattice, one point per row (as
%              source_grid returns them; any length unit, any offset of the
%              lattice, any order of the points, gaps allowed), double.
%     values   nPoints values, one per point (a double vector). NaN is
%              never a peak and hides no neighbour.
%     count    the most peaks to return (default: all), a positive whole
%              number or Inf.
%   Options (name-value, names in any case):
%     'Spacing'  one lattice spacing for all three axes, in the unit of grid
%                (default: along each axis, the smallest step between
%                distinct coordinates; steps below 1e-9 of the grid's extent
%                are rounding).
%
%   Memory grows with the number of points, not with the grid's bounding
%   box: a sparse grid spread over a large box is looked up point by point.
%   A point counts as on the lattice within 1e-3 spacings.
%
%   Outputs:
%     index    numbers of the peak points (rows of grid), as a column,
%              largest value first (at most count of them).
%     value    their values, in the same order.
%
%   @error usage@ fewer than two inputs
%   @error badShape@ grid not nPoints x 3 (a 3 x nPoints array is refused:
%   @+@ points go one per row)
%   @error outputCount@ more than two outputs
%   @error badInput@ grid not real double and finite, values not one per
%   @+@ point, count not a positive whole number, grid points off the
%   @+@ lattice (of the spacing), a spacing so fine that a lattice index
%   @+@ exceeds 2^52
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
