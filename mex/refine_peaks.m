% REFINE_PEAKS  Peaks of a MUSIC map moved between the grid points.
%
%   [positions, orientations, V1] = refine_peaks(head, grid, data, rows, Name, Value, ...)
%
%   Moves each peak from its grid point to the nearby position of largest
%   V1, the measure of music_scan, with the lead field computed at any
%   point of the head: the refinement music_scan applies to its first
%   peaks, for peaks found another way (a map assembled from chunks or
%   scanned from a store, grid_peaks, your own choice of rows). Each peak
%   is refined alone, with nothing projected away: Nelder-Mead (the
%   simplex search, robust where V1 is flat or has no derivative at the
%   compartment's boundary) over the position, inside the head's innermost
%   compartment (sphere: the inner shell; BEM: the innermost surface) and
%   within 1.5 grid spacings of the peak (so that it cannot run to another
%   source's peak), the orientation in closed form, to 1e-3 grid
%   spacings. The signal subspace is that of music_scan with the same
%   options. Prints nothing.
%
%   Inputs:
%     head     a head struct (sphere_head, bem_head), in its length unit.
%     grid     nPoints x 3 grid points, one per row, in the unit and frame
%              of the head: the grid of the map.
%     data     nElectrodes x nSamples recorded potentials (any unit, any
%              reference), as for music_scan.
%     rows     a vector of grid rows (1-based) to refine, e.g. info.peaks(1:3)
%              of music_scan or the index output of grid_peaks.
%
%   Options: 'Reference', 'NoiseCovariance', 'SignalDimension', 'Epsilon'
%   (default 0.999), 'Demean' (default true), 'Channels' and 'Exclude', as
%   for music_scan: give the options of the scan whose peaks these are.
%
%   Outputs (one row per entry of rows, in the same order):
%     positions     numel(rows) x 3, in the unit and frame of the grid
%     orientations  numel(rows) x 3, unit (largest component positive)
%     V1            numel(rows) x 1: V1 at the position, 1 / (1 - c^2) for
%                   the subspace correlation c; never below the grid
%                   point's V1 (up to rounding). A row outside the
%                   innermost compartment stays at its grid point with NaN
%                   orientation and V1.
%
%   @error inputCount@ fewer than 4 inputs
%   @error outputCount@ more than 3 outputs
%   @error badShape@ grid not nPoints x 3; data not nElectrodes x nSamples;
%   @+@ rows not a vector; a noise covariance of the wrong size
%   @error badInput@ a source that is not a head struct; an input of the
%   @+@ wrong class; NaN or Inf; data without energy or constant over time;
%   @+@ no signal left after the reference
%   @error badIndex@ rows not whole numbers from 1 to nPoints; a reference
%   @+@ electrode out of range
%   @error badOption@ an unknown option or one without a value; 'Refine'
%   @+@ given; both 'SignalDimension' and 'Epsilon'; 'Epsilon' >= 1; a
%   @+@ signal dimension that leaves no noise vector
%   @error numeric@ a lead field's SVD does not converge
%   @error interrupted@
%
%   Example: a dipole between the points of an 8 mm grid.
%     k = (0:63)'; z = 1 - (k + 0.5) / 64 * (1 - cosd(110));
%     a = k * pi * (3 - sqrt(5)); cap = 0.09 * [sqrt(1 - z.^2) .* cos(a), ...
%       sqrt(1 - z.^2) .* sin(a), z];
%     head = sphere_head(cap); grid = source_grid(head, 0.008);
%     L = lead_field(head, [0.013 0.021 0.047], 'Reference', 'none');
%     randn('state', 1); data = L(:, 3) * randn(1, 300) + 1e-3 * norm(L(:, 3)) * randn(64, 300);
%     [V1, V2, info] = music_scan(head, grid, data, 'SignalDimension', 1, 'Refine', false);
%     p = refine_peaks(head, grid, data, info.peaks(1), 'SignalDimension', 1)
%     % about [0.013 0.021 0.047]; grid(info.peaks(1), :) is up to 7 mm away
%
%   See also MUSIC_SCAN, RAP_MUSIC, GRID_PEAKS, SOURCE_GRID.
