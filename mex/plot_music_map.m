% PLOT_MUSIC_MAP  Slices (a row per dipole) or projections of a map over a grid.
%
%   h = plot_music_map(grid, values)
%   h = plot_music_map(grid, values, Name, Value...)
%
%   Draws the map (e.g. V1 of music_scan or tressin) in rows of three
%   slices: axial (z constant, seen from above: the nose at the top, the
%   subject's right on the right), coronal (y constant, seen from behind:
%   the subject's right on the right, up at the top) and sagittal (x
%   constant, seen from the right: the nose on the right, up at the top).
%   One row passes through 'Point' when it is given and one through each
%   found dipole ('Dipoles'), so that every dipole is shown; without
%   either, one row passes through the grid point of the largest value.
%   Each row is captioned with its point, each panel titled with its plane
%   and coordinate in mm, axes in mm, the subject's left (L) and right (R)
%   and the front (nose) marked. The frame is the head frame: x toward the
%   right ear, y toward the nose, z up. With 'Projection', true, one row of
%   maximum-intensity projections along z, y and x replaces the slices.
%   One colour bar with values and the quantity's name serves all panels;
%   V1 and V2 are said in words there (V1 = 1 / (1 - c^2), c the
%   correlation of the best-oriented dipole's lead field with the signal
%   subspace; V2 the lead field's power over its power in the noise
%   subspace). Cells of the lattice that hold no grid point, and values
%   that cannot be shown (NaN; zero or negative on a log scale), are left
%   white. Electrodes, true sources and found dipoles (numbered in their
%   order) within 10 mm (or 1.5 grid spacings, the larger) of a slice are
%   drawn on it, projected onto its plane (on a projection, all of them);
%   dashed lines show where the other two slices of the row cut it.
%
%   Inputs:
%     grid     nPoints x 3 points of a cubic lattice, one point per row (as
%              source_grid returns them), in the head's unit or 'Units'
%              (default metres). A grid of more than one point whose
%              bounding box's largest side is over 1 m or under 1 cm in that
%              unit is no head's grid and is refused (a grid in mm taken for
%              metres would be drawn tens of metres wide).
%     values   nPoints values, one per point (a vector).
%   Options (name-value, names in any case):
%     'Point'     1 x 3 point the slices pass through (the lattice planes
%                 nearest to it), in the unit of grid, within the grid's
%                 extent: a row of its own above the dipoles' rows.
%                 Default: the grid point of the largest value when no
%                 Dipoles are given, else none.
%     'Scale'     'log' (default) or 'linear' colour scale.
%     'Label'     the quantity's name on the colour bar (default 'V1';
%                 'V1' and 'V2' are said in words there).
%     'Title'     a title above the panels (default none).
%     'Head'      a head struct in the unit of grid: a sphere_head (fields
%                 kind 'sphere', centre 1 x 3, radius, electrodes nE x 3)
%                 draws the circle in which the slice cuts the sphere; a
%                 bem_head (fields kind 'bem', electrodes nE x 3, vertices
%                 and faces: 1 x 3 cells of surface vertices (nk x 3) and
%                 triangles (mk x 3), outermost first) draws the cuts of the
%                 surfaces. The electrodes near a slice are drawn as dots.
%                 A field unit ('m', 'cm' or 'mm', as the heads carry it;
%                 '' for not known) gives the unit of every length.
%     'Sources'   n x 3 true source positions (unit of grid): red crosses.
%     'Dipoles'   a struct array as rap_music returns it, with fields
%                 position (1 x 3, unit of grid) and orientation (1 x 3):
%                 white rings with arrows along the orientation, numbered,
%                 and one row of slices through each.
%     'Projection'  true: one row of maximum-intensity projections (the
%                 largest value along each line of sight) instead of
%                 slices, with every mark drawn (default false).
%     'File'      name of a PNG file to write, 1500 pixels wide and 560
%                 high for one row, 480 more for each further row. The
%                 figure is then made invisible, and no display is needed.
%                 The file is written as the stores are: complete or not
%                 at all (an older file stays on failure), a symbolic
%                 link's target replaced and the link kept; any name the
%                 file system takes is taken as it is.
%     'Units'     the length unit of grid, Point, Head, Sources and
%                 Dipoles: 'm' (default), 'cm' or 'mm'; a head's unit
%                 field, when it names one, is used instead (and must
%                 agree with 'Units' if both are given).
%
%   Output:
%     h   the figure handle (invisible when 'File' is given or no display is
%         available; set(h, 'Visible', 'on') shows it where one is).
%
%   Graphics: in Octave without a display (octave-cli, a server) the figure
%   is drawn by the gnuplot toolkit, which needs Debian's gnuplot-nox (or
%   any gnuplot) and the font Octave draws text with (Debian's
%   fonts-freefont-otf); scripts/setup.sh installs both. With a display the
%   current toolkit is kept. In MATLAB, its own graphics and print.
%
%   @error usage@ fewer than two inputs
%   @error badShape@ grid, Point, Sources, Dipoles or the head's arrays not
%   @+@ of the shapes above
%   @error badInput@ grid not real and finite or not on a cubic lattice (or
%   @+@ spanning over 2^22 lattice cells in a slice), values not one per
%   @+@ point, a Head or Dipoles struct without the fields above, a Point
%   @+@ outside the grid's extent, a head's unit other than 'm', 'cm', 'mm'
%   @+@ or '' or other than 'Units', a grid whose extent is no head's in
%   @+@ its unit (over 1 m or under 1 cm)
%   @error badOption@ an unknown option, a name without a value, or a value
%   @+@ not of the kind above, a 'Point' with 'Projection'
%   @error file@ the PNG cannot be written (a missing folder, a full disk,
%   @+@ a 'File' that is a folder, a device, a FIFO or a write-protected
%   @+@ file, which are left as they are), or no graphics toolkit here can
%   @+@ draw without a display, or Octave lacks the font it draws text with
%   @+@ (the message names the Debian package to install)
%
%   Example: a map with one bump on a 5 mm grid inside a sphere, to a PNG.
%     [x, y, z] = ndgrid(-0.06:0.005:0.06);
%     grid = [x(:) y(:) z(:) + 0.04];
%     grid = grid(sqrt(sum((grid - [0 0 0.04]) .^ 2, 2)) < 0.065, :);
%     values = 1 ./ (1e-3 + sum((grid - [0.02 0.01 0.07]) .^ 2, 2) / 1e-4);
%     head = struct('kind', 'sphere', 'centre', [0 0 0.04], 'radius', 0.09, ...
%                   'electrodes', [0 0 0.13; 0.09 0 0.04; 0 0.09 0.04]);
%     png = [tempname() '.png'];
%     h = plot_music_map(grid, values, 'Head', head, 'Sources', [0.02 0.01 0.07], ...
%                        'Title', 'one bump', 'File', png);
%     close(h); delete(png);
%
%   See also GRID_PEAKS, SPHERE_HEAD, BEM_HEAD, MUSIC_SCAN, RAP_MUSIC.
function h = plot_music_map(varargin)
  % The helpers are in private/, one per file.
  if nargin < 2
    error('eegscan:plot_music_map:usage', ...
          'plot_music_map: usage: h = plot_music_map(grid, values, Name, Value...)');
  end
  [grid, values, options] = check_map_arguments(varargin{:});
  % Everything is drawn in mm.
  scale = map_unit_scale(grid, options);
  grid = grid * scale;
  [spacing, origin] = check_map_lattice(grid);
  [shown, limits] = map_colour_values(values, options.scale);
  marks = map_marks(options, scale);
  [planes, captions] = map_rows(grid, values, options, marks, spacing, origin);
  [low, high] = map_extent(grid, marks, spacing);
  map = struct('grid', grid, 'shown', shown, 'limits', limits, 'spacing', spacing, 'origin', origin, ...
               'planes', planes, 'captions', {captions}, 'low', low, 'high', high, ...
               'near', max(10, 1.5 * spacing), 'marks', marks, 'scale', options.scale, ...
               'label', options.label, 'title', options.title);
  layout = map_layout(size(planes, 1), high - low);

  h = open_figure(~isempty(options.file), layout.size);
  try
    draw_map(h, map, layout);
    if ~isempty(options.file)
      write_png(h, options.file);
    end
  catch err
    % A failed call leaves no figure behind.
    close(h);
    rethrow(err);
  end
end
