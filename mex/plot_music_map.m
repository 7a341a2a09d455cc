% PLOT_MUSIC_MAP  Three orthogonal slices of a map over a source grid.
%
%   h = plot_music_map(grid, values)
%   h = plot_music_map(grid, values, Name, Value...)
%
%   Draws the map (e.g. V1 of music_scan or tressin) in three slices through
%   one grid point: axial (z constant, seen from above), coronal (y
%   constant, seen from the front) and sagittal (x constant, seen from the
%   right), each titled with its plane and coordinate in mm, axes in mm, the
%   subject's left (L) and right (R) and the front (nose) marked. The frame
%   is the head frame: x toward the right ear, y toward the nose, z up. One
%   colour bar with values and the quantity's name serves all three slices.
%   Cells of the lattice that hold no grid point, and values that cannot be
%   shown (NaN; zero or negative on a log scale), are left white. Electrodes,
%   true sources and found dipoles within 10 mm (or 1.5 grid spacings, the
%   larger) of a slice are drawn on it, projected onto its plane; dashed
%   lines show where the other two slices cut it.
%
%   Inputs:
%     grid     nPoints x 3 points of a cubic lattice, one point per row (as
%              source_grid returns them), in metres ('Units' 'mm' for mm).
%     values   nPoints values, one per point (a vector).
%   Options (name-value, names in any case):
%     'Point'     1 x 3 point the slices pass through (the lattice planes
%                 nearest to it), in the unit of grid, within the grid's
%                 extent. Default: the grid point of the largest value.
%     'Scale'     'log' (default) or 'linear' colour scale.
%     'Label'     the quantity's name on the colour bar (default 'V1').
%     'Title'     a title above the three slices (default none).
%     'Head'      a head struct in the unit of grid: a sphere_head (fields
%                 kind 'sphere', centre 1 x 3, radius, electrodes nE x 3)
%                 draws the circle in which the slice cuts the sphere; a
%                 bem_head (fields kind 'bem', electrodes nE x 3, vertices
%                 and faces: 1 x 3 cells of surface vertices (nk x 3) and
%                 triangles (mk x 3), outermost first) draws the cuts of the
%                 surfaces. The electrodes near a slice are drawn as dots.
%     'Sources'   n x 3 true source positions (unit of grid): red crosses.
%     'Dipoles'   a struct array as rap_music returns it, with fields
%                 position (1 x 3, unit of grid) and orientation (1 x 3):
%                 white rings with arrows along the orientation.
%     'File'      name of a PNG file to write (1500 x 560 pixels). The
%                 figure is then made invisible, and no display is needed.
%                 The file is written as the stores are: complete or not
%                 at all (an older file stays on failure), a symbolic
%                 link's target replaced and the link kept; any name the
%                 file system takes is taken as it is.
%     'Units'     the length unit of grid, Point, Head, Sources and
%                 Dipoles: 'm' (default) or 'mm'.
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
%   @+@ outside the grid's extent
%   @error badOption@ an unknown option, a name without a value, or a value
%   @+@ not of the kind above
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
  if nargin < 2
    error('eegscan:plot_music_map:usage', ...
          'plot_music_map: usage: h = plot_music_map(grid, values, Name, Value...)');
  end
  [grid, values, options] = check_arguments(varargin{:});
  scale = 1;
  if strcmp(options.units, 'm')
    scale = 1000;   % everything is drawn in mm
  end
  grid = grid * scale;
  spacing = lattice_spacing(grid);
  origin = min(grid, [], 1);
  % Each slice is an image of one pixel per lattice cell: a grid off the
  % lattice, or one spread over a box of more cells than a figure can show,
  % would ask for an image of that many cells.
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

  % The colour of each point: NaN for a value that cannot be shown.
  shown = double(values(:));
  if strcmp(options.scale, 'log')
    shown(~(shown > 0)) = NaN;
    shown = log10(shown);
  end
  shown(~isfinite(shown)) = NaN;
  finite = shown(~isnan(shown));
  if isempty(finite)
    limits = [0 1];
  else
    limits = [min(finite), max(finite)];
  end
  if limits(2) <= limits(1)
    limits = limits + [-0.5 0.5];
  end

  % The three planes: the lattice planes nearest the chosen point.
  if isempty(options.point)
    ranked = double(values(:));
    ranked(isnan(ranked)) = -Inf;
    [~, best] = max(ranked);
    point = grid(best, :);
  else
    point = options.point * scale;
  end
  plane = origin + spacing * round((point - origin) / spacing);
  top = max(grid, [], 1);
  if any(plane < origin - spacing / 2 | plane > top + spacing / 2)
    error('eegscan:plot_music_map:badInput', ['plot_music_map: ''Point'' (%g, %g, %g) mm lies outside the grid, ' ...
          'which spans x %g .. %g, y %g .. %g, z %g .. %g mm'], point, [origin; top]);
  end

  % Head, electrodes, sources and dipoles, in mm.
  head = options.head;
  electrodes = zeros(0, 3);
  surfaces = {};
  if ~isempty(head)
    electrodes = head.electrodes * scale;
    if strcmp(head.kind, 'sphere')
      head.centre = head.centre * scale;
      head.radius = head.radius * scale;
    else
      for s = 1:numel(head.vertices)
        surfaces{s} = struct('vertices', head.vertices{s} * scale, 'faces', head.faces{s}); %#ok<AGROW>
      end
    end
  end
  sources = options.sources * scale;
  dipolePositions = zeros(0, 3);
  dipoleOrientations = zeros(0, 3);
  for k = 1:numel(options.dipoles)
    dipolePositions(k, :) = options.dipoles(k).position * scale;
    o = options.dipoles(k).orientation;
    dipoleOrientations(k, :) = o / max(norm(o), realmin);
  end

  % What the panels show: the grid, the head and everything drawn on it.
  everything = [grid; electrodes; sources; dipolePositions];
  if ~isempty(head) && strcmp(head.kind, 'sphere')
    everything = [everything; head.centre - head.radius; head.centre + head.radius];
  end
  for s = 1:numel(surfaces)
    everything = [everything; surfaces{s}.vertices]; %#ok<AGROW>
  end
  low = min(everything, [], 1) - max(5, spacing);
  high = max(everything, [], 1) + max(5, spacing);
  near = max(10, 1.5 * spacing);

  h = open_figure(~isempty(options.file));
  try
    draw_map(h, options, grid, shown, spacing, origin, plane, limits, low, high, near, head, surfaces, ...
             electrodes, sources, dipolePositions, dipoleOrientations);
    if ~isempty(options.file)
      write_png(h, options.file);
    end
  catch err
    % A failed call leaves no figure behind.
    close(h);
    rethrow(err);
  end
end

function draw_map(h, options, grid, shown, spacing, origin, plane, limits, low, high, near, head, surfaces, ...
                  electrodes, sources, dipolePositions, dipoleOrientations)
  palette = colour_palette();
  set(h, 'Colormap', palette);
  % Panel: name, the axis normal to it, its horizontal and vertical axes.
  panels = {'axial', 3, 1, 2; 'coronal', 2, 1, 3; 'sagittal', 1, 2, 3};
  letters = 'xyz';
  widths = high - low;
  panelAxes = zeros(1, 3);
  shownMarks = false(1, 3);
  left = 0.045;
  for p = 1:3
    [name, normal, across, up] = panels{p, :};
    % Panels as wide as their extents allow at a common height.
    extent = [widths(across), widths(up)];
    position = [left, 0.17, 0.25 * min(1, extent(1) / extent(2)), 0.66];
    left = left + position(3) + 0.055;
    ax = axes('Parent', h, 'Position', position);
    panelAxes(p) = ax;
    hold(ax, 'on');
    image_slice(ax, grid, shown, spacing, origin, normal, across, up, plane, limits, palette);
    % The image holds its colours itself; the colour limits [0 1] only
    % place the colour bar (some toolkits rescale true colour by them).
    set(ax, 'CLim', [0 1], 'YDir', 'normal', 'Layer', 'top', 'Box', 'on', 'FontSize', 12, ...
            'DataAspectRatio', [1 1 1], 'XLim', [low(across) high(across)], 'YLim', [low(up) high(up)]);
    xlabel(ax, sprintf('%s (mm)', letters(across)));
    ylabel(ax, sprintf('%s (mm)', letters(up)));
    title(ax, sprintf('%s   %s = %.1f mm', name, letters(normal), plane(normal)));

    % The other two slices, as dashed lines.
    line('Parent', ax, 'XData', plane(across) * [1 1], 'YData', [low(up) high(up)], ...
         'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
    line('Parent', ax, 'XData', [low(across) high(across)], 'YData', plane(up) * [1 1], ...
         'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
    % The head's outline in this plane.
    if ~isempty(head) && strcmp(head.kind, 'sphere')
      distance = plane(normal) - head.centre(normal);
      if abs(distance) < head.radius
        cut = sqrt(head.radius ^ 2 - distance ^ 2);
        angle = linspace(0, 2 * pi, 181);
        line('Parent', ax, 'XData', head.centre(across) + cut * cos(angle), ...
             'YData', head.centre(up) + cut * sin(angle), 'Color', [0.3 0.3 0.3], 'LineWidth', 1.5);
      end
    end
    shades = [0.3 0.3 0.3; 0.55 0.55 0.55; 0.75 0.75 0.75];
    for s = 1:numel(surfaces)
      [x, y] = surface_cut(surfaces{s}.vertices, surfaces{s}.faces, normal, across, up, plane(normal));
      if ~isempty(x)
        line('Parent', ax, 'XData', x, 'YData', y, 'Color', shades(min(s, 3), :), 'LineWidth', 1.5);
      end
    end
    % Electrodes, sources and dipoles near this plane.
    drawn = draw_marks(ax, electrodes, sources, dipolePositions, dipoleOrientations, ...
                       normal, across, up, plane(normal), near, spacing);
    shownMarks = shownMarks | drawn;
    side_marks(ax, name, low, high, across, up);
  end

  % One colour bar for the three panels, on the right, its ticks placed
  % by value within the colour limits.
  % colorbar makes room beside its axes; the panel keeps its place.
  kept = get(panelAxes(3), 'Position');
  bar = colorbar(panelAxes(3));
  set(panelAxes(3), 'Position', kept);
  set(bar, 'Position', [0.925 0.17 0.015 0.66], 'FontSize', 12);
  [ticks, tickLabels] = colour_ticks(limits, options.scale);
  barLabel = options.label;
  if strcmp(options.scale, 'log')
    barLabel = [barLabel ' (log scale)'];
  end
  % The caller's texts as written: no TeX subscripts from an underscore.
  % Octave's colour bar is an axes; MATLAB's has Ticks and a Label.
  where = (ticks - limits(1)) / (limits(2) - limits(1));
  if isprop(bar, 'Ticks')
    set(bar, 'Limits', [0 1], 'Ticks', where, 'TickLabels', tickLabels);
    set(get(bar, 'Label'), 'String', barLabel, 'FontSize', 12, 'Interpreter', 'none');
  else
    set(bar, 'YTick', where, 'YTickLabel', tickLabels);
    set(get(bar, 'YLabel'), 'String', barLabel, 'FontSize', 12, 'Interpreter', 'none');
  end
  draw_key(h, shownMarks);
  if ~isempty(options.title)
    banner = axes('Parent', h, 'Position', [0 0.9 1 0.1], 'Visible', 'off', 'XLim', [0 1], 'YLim', [0 1]);
    text('Parent', banner, 'Position', [0.5 0.5], 'String', options.title, 'HorizontalAlignment', 'center', ...
         'FontSize', 13, 'FontWeight', 'bold', 'Interpreter', 'none', 'Tag', 'plot_music_map_title');
  end
end

function [grid, values, options] = check_arguments(grid, values, varargin)
  fail = @(kind, varargin) error(['eegscan:plot_music_map:' kind], ['plot_music_map: ' varargin{1}], varargin{2:end});
  if ~isnumeric(grid) || ~isreal(grid) || ndims(grid) ~= 2
    fail('badInput', 'grid must be a real nPoints x 3 array');
  end
  if size(grid, 2) ~= 3
    fail('badShape', 'grid must be nPoints x 3 (one point per row), not %d x %d', size(grid, 1), size(grid, 2));
  end
  if isempty(grid) || ~all(isfinite(grid(:)))
    fail('badInput', 'grid must hold at least one point, all finite');
  end
  grid = double(grid);
  if ~isnumeric(values) || ~isreal(values) || numel(values) ~= size(grid, 1) || ~isvector(values)
    fail('badInput', 'values must be a real vector of %d values, one per grid point', size(grid, 1));
  end
  options = struct('point', [], 'scale', 'log', 'label', 'V1', 'title', '', 'head', [], ...
                   'sources', zeros(0, 3), 'dipoles', [], 'file', '', 'units', 'm');
  if mod(numel(varargin), 2) ~= 0
    fail('badOption', 'options come in name-value pairs');
  end
  for k = 1:2:numel(varargin)
    name = varargin{k};
    value = varargin{k + 1};
    if ~ischar(name)
      fail('badOption', 'option names are character rows');
    end
    switch lower(name)
      case 'point'
        if ~isnumeric(value) || ~isreal(value) || numel(value) ~= 3 || ~all(isfinite(value(:)))
          fail('badShape', '''Point'' must be a finite 1 x 3 point');
        end
        options.point = double(value(:)');
      case 'scale'
        if ~ischar(value) || ~any(strcmpi(value, {'log', 'linear'}))
          fail('badOption', '''Scale'' must be ''log'' or ''linear''');
        end
        options.scale = lower(value);
      case {'label', 'title', 'file'}
        if ~ischar(value) || size(value, 1) > 1
          fail('badOption', '''%s'' must be a character row', name);
        end
        options.(lower(name)) = value;
      case 'units'
        if ~ischar(value) || ~any(strcmpi(value, {'m', 'mm'}))
          fail('badOption', '''Units'' must be ''m'' or ''mm''');
        end
        options.units = lower(value);
      case 'head'
        options.head = check_head(value, fail);
      case 'sources'
        if ~isnumeric(value) || ~isreal(value) || ndims(value) ~= 2 || (~isempty(value) && size(value, 2) ~= 3)
          fail('badShape', '''Sources'' must be n x 3, one position per row');
        end
        options.sources = reshape(double(value), [], 3);
      case 'dipoles'
        if ~isempty(value) && (~isstruct(value) || ~all(isfield(value, {'position', 'orientation'})))
          fail('badInput', '''Dipoles'' must be a struct array with fields position and orientation');
        end
        for d = 1:numel(value)
          if ~isnumeric(value(d).position) || ~isreal(value(d).position) || numel(value(d).position) ~= 3 || ...
             ~isnumeric(value(d).orientation) || ~isreal(value(d).orientation) || numel(value(d).orientation) ~= 3
            fail('badShape', 'dipole %d: position and orientation must be 1 x 3', d);
          end
          value(d).position = double(value(d).position(:)');
          value(d).orientation = double(value(d).orientation(:)');
        end
        options.dipoles = value;
      otherwise
        fail('badOption', 'unknown option ''%s''', name);
    end
  end
end

function head = check_head(head, fail)
  if ~isstruct(head) || numel(head) ~= 1 || ~isfield(head, 'kind') || ~ischar(head.kind) || ...
     ~any(strcmp(head.kind, {'sphere', 'bem'}))
    fail('badInput', '''Head'' must be a sphere_head or bem_head struct (field kind ''sphere'' or ''bem'')');
  end
  if ~isfield(head, 'electrodes')
    head.electrodes = zeros(0, 3);
  end
  if ~isnumeric(head.electrodes) || ~isreal(head.electrodes) || (~isempty(head.electrodes) && size(head.electrodes, 2) ~= 3)
    fail('badShape', 'the head''s electrodes must be nE x 3, one per row');
  end
  head.electrodes = reshape(double(head.electrodes), [], 3);
  if strcmp(head.kind, 'sphere')
    if ~all(isfield(head, {'centre', 'radius'}))
      fail('badInput', 'a sphere head needs the fields centre and radius');
    end
    if ~isnumeric(head.centre) || ~isreal(head.centre) || numel(head.centre) ~= 3 || ...
       ~isnumeric(head.radius) || ~isreal(head.radius) || ~isscalar(head.radius) || ...
       ~(head.radius > 0)
      fail('badShape', 'a sphere head''s centre must be 1 x 3 and its radius a positive scalar');
    end
    head.centre = double(head.centre(:)');
    head.radius = double(head.radius);
  else
    if ~all(isfield(head, {'vertices', 'faces'})) || ~iscell(head.vertices) || ~iscell(head.faces) || ...
       numel(head.vertices) ~= numel(head.faces)
      fail('badInput', 'a BEM head needs the fields vertices and faces, cells of the same size');
    end
    for s = 1:numel(head.vertices)
      V = head.vertices{s};
      F = head.faces{s};
      if ~isnumeric(V) || ~isreal(V) || size(V, 2) ~= 3 || ~isnumeric(F) || ~isreal(F) || size(F, 2) ~= 3 || ...
         any(F(:) < 1 | F(:) > size(V, 1) | F(:) ~= round(F(:)))
        fail('badShape', 'BEM surface %d: vertices must be n x 3 and faces m x 3 row numbers of them', s);
      end
    end
  end
end

function spacing = lattice_spacing(grid)
  % The smallest step between distinct coordinates along any axis.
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
    spacing = 5;   % a single point: any cell size will do
  end
end

function image_slice(ax, grid, shown, spacing, origin, normal, across, up, plane, limits, palette)
  % The lattice plane as an RGB image, one pixel per cell, white where the
  % plane holds no grid point or no value to show (never a palette colour).
  inPlane = abs(grid(:, normal) - plane(normal)) < spacing / 2;
  i = round((grid(inPlane, across) - origin(across)) / spacing) + 1;
  j = round((grid(inPlane, up) - origin(up)) / spacing) + 1;
  columns = round((max(grid(:, across)) - origin(across)) / spacing) + 1;
  rows = round((max(grid(:, up)) - origin(up)) / spacing) + 1;
  cell = NaN(rows, columns);
  cell(sub2ind([rows columns], j, i)) = shown(inPlane);
  level = 1 + round((size(palette, 1) - 1) * (cell - limits(1)) / (limits(2) - limits(1)));
  level = min(max(level, 1), size(palette, 1));
  rgb = ones(rows, columns, 3);
  known = ~isnan(cell);
  for c = 1:3
    channel = ones(rows, columns);
    channel(known) = palette(level(known), c);
    rgb(:, :, c) = channel;
  end
  image('Parent', ax, 'XData', origin(across) + spacing * [0, columns - 1], ...
        'YData', origin(up) + spacing * [0, rows - 1], 'CData', rgb, 'Tag', 'plot_music_map_slice');
end

function [x, y] = surface_cut(V, F, normal, across, up, level)
  % The segments in which the plane (coordinate `normal` = level) cuts the
  % triangles, as NaN-separated polylines.
  side = V(:, normal) - level;
  x = [];
  y = [];
  for t = 1:size(F, 1)
    corner = F(t, :);
    s = side(corner);
    if all(s > 0) || all(s < 0)
      continue;
    end
    points = zeros(0, 2);
    for e = 1:3
      a = corner(e);
      b = corner(mod(e, 3) + 1);
      if (side(a) > 0) ~= (side(b) > 0)
        share = side(a) / (side(a) - side(b));
        hit = V(a, :) + share * (V(b, :) - V(a, :));
        points(end + 1, :) = hit([across up]); %#ok<AGROW>
      end
    end
    if size(points, 1) == 2
      x = [x; points(:, 1); NaN]; %#ok<AGROW>
      y = [y; points(:, 2); NaN]; %#ok<AGROW>
    end
  end
end

function drawn = draw_marks(ax, electrodes, sources, positions, orientations, normal, across, up, level, near, spacing)
  % Electrodes, sources and dipoles near the plane; drawn says which kinds
  % appear.
  drawn = false(1, 3);
  close = abs(electrodes(:, normal) - level) <= near;
  if any(close)
    drawn(1) = true;
    line('Parent', ax, 'XData', electrodes(close, across), 'YData', electrodes(close, up), ...
         'LineStyle', 'none', 'Marker', 'o', 'MarkerSize', 5, 'MarkerEdgeColor', 'k', 'MarkerFaceColor', 'w');
  end
  close = abs(sources(:, normal) - level) <= near;
  if any(close)
    drawn(2) = true;
    line('Parent', ax, 'XData', sources(close, across), 'YData', sources(close, up), ...
         'LineStyle', 'none', 'Marker', 'x', 'MarkerSize', 12, 'LineWidth', 2.5, 'Color', [0.9 0.05 0.05]);
  end
  close = find(abs(positions(:, normal) - level) <= near);
  if ~isempty(close)
    arrow = max(15, 3 * spacing);
    for k = close(:)'
      tail = positions(k, [across up]);
      direction = orientations(k, [across up]);
      if norm(direction) > 0.2
        tip = tail + arrow * direction;
        back = -direction / norm(direction);
        wing = 0.3 * arrow * [cosd(25) -sind(25); sind(25) cosd(25)] * back';
        wing2 = 0.3 * arrow * [cosd(-25) -sind(-25); sind(-25) cosd(-25)] * back';
        line('Parent', ax, 'XData', [tail(1) tip(1) NaN tip(1) + wing(1) tip(1) NaN tip(1) + wing2(1)], ...
             'YData', [tail(2) tip(2) NaN tip(2) + wing(2) tip(2) NaN tip(2) + wing2(2)], ...
             'Color', 'w', 'LineWidth', 2);
      end
    end
    drawn(3) = true;
    line('Parent', ax, 'XData', positions(close, across), 'YData', positions(close, up), ...
         'LineStyle', 'none', 'Marker', 'o', 'MarkerSize', 9, 'LineWidth', 2, ...
         'MarkerEdgeColor', 'w', 'MarkerFaceColor', 'none');
  end
end

function draw_key(h, shownMarks)
  % A key below the panels, drawn with plain lines and text so that every
  % toolkit shows it alike: the marks that appear, and the dashed lines.
  key = axes('Parent', h, 'Position', [0.05 0.005 0.85 0.06], 'Visible', 'off', ...
             'XLim', [0 1], 'YLim', [0 1], 'Tag', 'plot_music_map_key');
  hold(key, 'on');
  entries = {'electrodes', 'true sources', 'found dipoles (arrow: orientation)', 'planes of the other slices'};
  show = [shownMarks, true];
  x = 0;
  for k = find(show)
    switch k
      case 1
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'o', ...
             'MarkerSize', 6, 'MarkerEdgeColor', 'k', 'MarkerFaceColor', 'w');
      case 2
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'x', ...
             'MarkerSize', 10, 'LineWidth', 2.5, 'Color', [0.9 0.05 0.05]);
      case 3
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'o', ...
             'MarkerSize', 9, 'LineWidth', 2, 'MarkerEdgeColor', [0.25 0.25 0.25]);
      case 4
        line('Parent', key, 'XData', x + [0 0.025], 'YData', [0.5 0.5], 'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
    end
    text('Parent', key, 'Position', [x + 0.03, 0.5], 'String', entries{k}, 'FontSize', 11);
    x = x + 0.05 + 0.0095 * numel(entries{k});
  end
end

function side_marks(ax, name, low, high, across, up)
  % L/R at the sides of the axial and coronal slices (x grows to the
  % subject's right), front (nose) at the top of the axial slice and on the
  % right of the sagittal one (y grows toward the nose).
  style = {'Parent', ax, 'FontWeight', 'bold', 'Color', [0.15 0.15 0.15], 'Tag', 'plot_music_map_mark'};
  inset = 0.04 * (high - low);
  middleUp = (low(up) + high(up)) / 2;
  switch name
    case {'axial', 'coronal'}
      text(style{:}, 'Position', [low(across) + inset(across), middleUp], 'String', 'L', ...
           'HorizontalAlignment', 'left');
      text(style{:}, 'Position', [high(across) - inset(across), middleUp], 'String', 'R', ...
           'HorizontalAlignment', 'right');
      if strcmp(name, 'axial')
        text(style{:}, 'Position', [(low(across) + high(across)) / 2, high(up) - inset(up)], ...
             'String', 'front (nose)', 'HorizontalAlignment', 'center', 'VerticalAlignment', 'top');
      end
    otherwise
      text(style{:}, 'Position', [high(across) - inset(across), middleUp], 'String', 'front', ...
           'HorizontalAlignment', 'right');
      text(style{:}, 'Position', [low(across) + inset(across), middleUp], 'String', 'back', ...
           'HorizontalAlignment', 'left');
  end
end

function [ticks, labels] = colour_ticks(limits, scale)
  % Ticks at round values inside the colour range; on a log scale at 1, 2
  % and 5 times powers of ten (only the powers when the range is wide).
  if strcmp(scale, 'log')
    decades = floor(limits(1)):ceil(limits(2));
    if diff(limits) > 4
      candidates = 10 .^ decades;
    else
      candidates = kron(10 .^ decades, [1 2 5]);
    end
    values = candidates(log10(candidates) >= limits(1) - 1e-9 & log10(candidates) <= limits(2) + 1e-9);
    if numel(values) < 2
      values = 10 .^ limits;
    end
    ticks = log10(values);
  else
    step = 10 ^ floor(log10(diff(limits) / 4));
    if diff(limits) / step > 10
      step = step * 2;
    end
    values = step * (ceil(limits(1) / step):floor(limits(2) / step));
    ticks = values;
  end
  labels = arrayfun(@(v) sprintf('%.4g', v), values, 'UniformOutput', false);
end

function palette = colour_palette()
  if exist('viridis', 'file')
    palette = viridis(256);
  else
    palette = parula(256);
  end
end

function h = open_figure(toFile)
  % A figure that can be printed here: in Octave without a display only the
  % gnuplot toolkit can draw, and Octave needs its own font for any text.
  octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  visible = 'on';
  if toFile
    visible = 'off';
  end
  if ~octave
    h = figure('Visible', visible, 'Color', 'w');
    set(h, 'PaperUnits', 'inches', 'PaperPosition', [0 0 15 5.6]);   % 1500 x 560 at 100 dpi
    return;
  end
  if exist('have_window_system')
    headless = ~have_window_system();
  else
    headless = isunix() && ~ismac() && isempty(getenv('DISPLAY'));
  end
  toolkit = '';
  if headless
    visible = 'off';
    if ~any(strcmp(available_graphics_toolkits(), 'gnuplot')) || ~have_gnuplot()
      error('eegscan:plot_music_map:file', ['plot_music_map: no graphics toolkit can draw without a display: ' ...
            'install gnuplot (Debian: sudo apt-get install gnuplot-nox)']);
    end
    toolkit = 'gnuplot';
  end
  state = warning('off', 'Octave:gnuplot-graphics');
  restore = onCleanup(@() warning(state));
  h = figure('Visible', visible, 'Color', 'w');
  if ~isempty(toolkit)
    graphics_toolkit(h, toolkit);
  end
  % gnuplot's cairo terminal takes the paper size at 72 dpi whatever the
  % resolution asked for: 1500 x 560 pixels either way.
  paper = [0 0 15 5.6];
  if strcmp(get(h, '__graphics_toolkit__'), 'gnuplot')
    paper = [0 0 1500 560] / 72;
  end
  set(h, 'PaperUnits', 'inches', 'PaperPosition', paper, 'Position', [100 100 1500 560]);
  % Text extents come from Octave's own renderer: without its font the
  % first axes already fails, with a message about fonts.
  fontState = warning('off', 'all');
  try
    probe = axes('Parent', h, 'Visible', 'off');
    delete(probe);
    warning(fontState);
  catch err
    warning(fontState);
    close(h);
    if ~isempty(strfind(err.message, 'font')) || ~isempty(strfind(err.message, 'ft_'))
      error('eegscan:plot_music_map:file', ['plot_music_map: Octave cannot load the font it draws text with ' ...
            '(%s): install it (Debian: sudo apt-get install fonts-freefont-otf)'], err.message);
    end
    rethrow(err);
  end
end

function yes = have_gnuplot()
  program = 'gnuplot';
  if exist('gnuplot_binary', 'file')
    program = gnuplot_binary();
  end
  [status, ~] = system(sprintf('"%s" --version 2>&1', program));
  yes = status == 0;
end

function write_png(h, fileName)
  % The picture is printed into a private folder of its own (never into the
  % user's folder, and under a name of ours, so that the user's file name
  % reaches neither a shell nor a print driver), then its bytes go to
  % fileName through the toolkit's safe writer (private/write_file_atomically,
  % the stores' writer): a temporary beside the target renamed over it when
  % complete, so a failed write leaves an older file as it was and no partial
  % one, and devices, FIFOs, folders and write-protected files are refused.
  % Octave warns at each print that Ghostscript is missing, which the PNG
  % written here does not need.
  state = warning('off', 'all');
  restore = onCleanup(@() warning(state));
  folder = private_folder();
  removeFolder = onCleanup(@() remove_private_folder(folder));
  printed = fullfile(folder, 'figure.png');
  % gnuplot writes PNG itself through its cairo terminal; Octave's own -dpng
  % path for gnuplot figures would need Ghostscript.
  device = '-dpng';
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(get(h, '__graphics_toolkit__'), 'gnuplot')
    device = '-dpngcairo';
  end
  try
    print(h, device, '-r100', printed);
  catch err
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s: %s', ...
          fileName, err.message);
  end
  fid = fopen(printed, 'r');
  if fid < 0
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s', fileName);
  end
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
  if isempty(bytes)
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s', fileName);
  end
  try
    write_file_atomically(fileName, bytes);
  catch err
    % Octave puts the MEX file's name before its message.
    error(err.identifier, 'plot_music_map: %s', regexprep(err.message, '^write_file_atomically: ', ''));
  end
end

function folder = private_folder()
  % A new folder under the temporary folder, made by this call alone: mkdir
  % fails where the name already exists, so nobody else's file or link is
  % printed into. Its path holds no character a print driver might read
  % specially; a temporary folder named otherwise gives way to /tmp.
  base = tempdir();
  if isempty(regexp(base, '^[A-Za-z0-9_./+-]+$', 'once'))
    base = '/tmp';
  end
  for attempt = 1:100
    folder = tempname(base);
    [made, ~, id] = mkdir(folder);
    if made && isempty(id)
      return;
    end
  end
  error('eegscan:plot_music_map:file', 'plot_music_map: cannot make a temporary folder in %s', base);
end

function remove_private_folder(folder)
  printed = fullfile(folder, 'figure.png');
  if exist(printed, 'file')
    delete(printed);
  end
  if exist(folder, 'dir')
    rmdir(folder);
  end
end
