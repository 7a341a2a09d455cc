function test_plot_music_map()
  % plot_music_map without a display: the labelled parts exist as graphics
  % objects (a row of panels per dipole with its caption, panel titles with
  % plane and coordinate, axis labels, colour bar with its label and value
  % ticks, side marks, the figure title), cells without a value are white in
  % the slice images, head outlines of a sphere and of a BEM head lie where
  % the plane cuts them, and the PNG has the stated size and more than a
  % few colours. Projections, units and the layout of many rows are in
  % test_plot_music_map_rows. Bad calls from a table.
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));

  % A 5 mm grid inside a ball of 65 mm about (0, 0, 40) mm, metres; one
  % bump at a grid point, one NaN and one negative value.
  [x, y, z] = ndgrid(-0.06:0.005:0.06);
  grid = [x(:) y(:) z(:) + 0.04];
  grid = grid(sqrt(sum((grid - [0 0 0.04]) .^ 2, 2)) < 0.065, :);
  peak = [0.02 0.01 0.07];
  values = 1 ./ (1e-3 + sum((grid - peak) .^ 2, 2) / 1e-4);
  hole = find(all(abs(grid - [0.02 0.01 0.06]) < 1e-9, 2));
  values(hole) = NaN;
  below = find(all(abs(grid - [0.025 0.01 0.07]) < 1e-9, 2));
  values(below) = -1;
  cap = [0 0 0.13; 0.09 0 0.04; 0 0.09 0.04; -0.0636 0.01 0.1036];
  head = struct('kind', 'sphere', 'centre', [0 0 0.04], 'radius', 0.09, 'electrodes', cap);
  dipoles = struct('position', {peak, [-0.03 0 0.05]}, 'orientation', {[0 0 2], [1 0 0]}, 'moment', {1, 2});

  h = plot_music_map(grid, values, 'Head', head, 'Sources', peak, 'Dipoles', dipoles, 'Title', 'test map', ...
                     'Label', 'V1 of the test');
  assert(strcmp(get(h, 'Visible'), 'off') || ~isempty(getenv('DISPLAY')), 'a visible figure without display');
  % One row per dipole, through it, in the dipoles' order.
  panels = panel_axes(h);
  assert(isequal(size(panels), [2 3]), 'panels of %d rows, not one per dipole', size(panels, 1));
  expected = {'axial +z = 70.0 mm', 'x (mm)', 'y (mm)'
              'coronal +y = 10.0 mm', 'x (mm)', 'z (mm)'
              'sagittal +x = 20.0 mm', 'y (mm)', 'z (mm)'
              'axial +z = 50.0 mm', 'x (mm)', 'y (mm)'
              'coronal +y = 0.0 mm', 'x (mm)', 'z (mm)'
              'sagittal +x = -30.0 mm', 'y (mm)', 'z (mm)'};
  for p = 1:6
    ax = panels(ceil(p / 3), mod(p - 1, 3) + 1);
    titleText = get(get(ax, 'Title'), 'String');
    assert(~isempty(regexp(titleText, ['^' expected{p, 1} '$'], 'once')), 'panel %d title [%s]', p, titleText);
    assert(strcmp(get(get(ax, 'XLabel'), 'String'), expected{p, 2}), 'panel %d x label', p);
    assert(strcmp(get(get(ax, 'YLabel'), 'String'), expected{p, 3}), 'panel %d y label', p);
  end
  captions = sort(get(findall(h, 'Tag', 'plot_music_map_row'), 'String'));
  assert(isequal(captions, {'dipole 1 at (20.0, 10.0, 70.0) mm'; 'dipole 2 at (-30.0, 0.0, 50.0) mm'}), ...
         'row captions: %s', strjoin(captions', ' | '));
  % Each dipole is numbered wherever it is drawn: dipole 2 in the three
  % panels of its row.
  numbers = findall(h, 'Tag', 'plot_music_map_dipole_number');
  inRowTwo = arrayfun(@(t) any(get(t, 'Parent') == panels(2, :)) && strcmp(get(t, 'String'), '2'), numbers);
  assert(sum(inRowTwo) == 3, 'dipole 2 numbered in %d panels of its row', sum(inRowTwo));
  marks = get(findall(h, 'Tag', 'plot_music_map_mark'), 'String');
  for m = {'L', 'R', 'front (nose)', 'front', 'back'}
    assert(any(strcmp(marks, m{1})), 'no side mark %s', m{1});
  end
  banner = findall(h, 'Tag', 'plot_music_map_title');
  assert(numel(banner) == 1 && strcmp(get(banner, 'String'), 'test map'), 'no figure title');
  bar = colour_bar(h);
  assert(strcmp(get(get(bar, 'YLabel'), 'String'), 'V1 of the test (log scale)'), 'colour bar label');
  tickLabels = get(bar, 'YTickLabel');
  assert(numel(tickLabels) >= 2 && all(~isnan(str2double(tickLabels))), 'colour bar ticks without values');
  % The largest tick is not above the largest value shown.
  assert(max(str2double(tickLabels)) <= max(values) * (1 + 1e-9), 'a tick beyond the values');

  % The axial image: the peak's cell in a palette colour, the NaN's cell,
  % the negative value's cell (log scale) and the cells outside the ball
  % white.
  slice = findall(panels(1, 1), 'Tag', 'plot_music_map_slice');
  rgb = get(slice, 'CData');
  xs = get(slice, 'XData'); ys = get(slice, 'YData');
  cell = @(point) squeeze(rgb(round((point(2) - ys(1)) / 5) + 1, round((point(1) - xs(1)) / 5) + 1, :))';
  assert(~isequal(cell([20 10]), [1 1 1]), 'the peak cell is white');
  assert(isequal(cell([25 10]), [1 1 1]), 'a negative value on a log scale is not white');
  assert(isequal(cell(xs), [1 1 1]) && isequal(cell([xs(2) ys(2)]), [1 1 1]), 'corners outside the grid not white');
  coronal = get(findall(panels(1, 2), 'Tag', 'plot_music_map_slice'), 'CData');
  cys = get(findall(panels(1, 2), 'Tag', 'plot_music_map_slice'), 'YData');
  cxs = get(findall(panels(1, 2), 'Tag', 'plot_music_map_slice'), 'XData');
  assert(isequal(squeeze(coronal(round((60 - cys(1)) / 5) + 1, round((20 - cxs(1)) / 5) + 1, :))', [1 1 1]), ...
         'the NaN cell is not white');
  % The sphere's circle in the axial plane z = 70 mm: radius sqrt(90^2 - 30^2).
  [cx, cy] = outline(panels(1, 1));
  assert(max(abs(hypot(cx, cy) - sqrt(90 ^ 2 - 30 ^ 2))) < 1e-9, 'the sphere''s cut');
  png = fullfile(folder, 'map.png');
  set(h, 'Visible', 'off');
  close(h);

  % The same map to a PNG: 480 pixels more for the second row.
  h = plot_music_map(grid, values, 'Head', head, 'Sources', peak, 'Dipoles', dipoles, 'File', png);
  close(h);
  info = imfinfo(png);
  assert(info.Width == 1500 && info.Height == 1040, 'PNG of %d x %d pixels', info.Width, info.Height);
  picture = double(imread(png));
  colours = unique(reshape(picture, [], size(picture, 3)), 'rows');
  assert(size(colours, 1) > 50, 'the PNG has %d colours', size(colours, 1));
  white = mean(all(picture == 255, 3)(:));
  assert(white > 0.3 && white < 0.95, 'the PNG is %.0f %% white', 100 * white);

  % Millimetres, a given point, a linear scale, a BEM head of icospheres:
  % its outer surface's cut lies between the inscribed and the
  % circumscribed circle of the plane's cut of the sphere.
  [V1, F1] = icosphere(3, 90);
  [V2, F2] = icosphere(3, 81);
  [V3, F3] = icosphere(3, 72);
  shift = [0 0 40];
  bem = struct('kind', 'bem', 'electrodes', cap * 1000, 'vertices', {{V1 + shift, V2 + shift, V3 + shift}}, ...
               'faces', {{F1, F2, F3}});
  h = plot_music_map(grid * 1000, values, 'Units', 'mm', 'Point', [-13 4 52], 'Scale', 'linear', 'Head', bem);
  panels = panel_axes(h);
  assert(isequal(size(panels), [1 3]), 'a Point without dipoles: not one row');
  titles = arrayfun(@(ax) get(get(ax, 'Title'), 'String'), panels, 'UniformOutput', false);
  assert(~isempty(regexp(titles{1}, 'z = 50\.0 mm$', 'once')) && ~isempty(regexp(titles{2}, 'y = 5\.0 mm$', 'once')) ...
         && ~isempty(regexp(titles{3}, 'x = -15\.0 mm$', 'once')), 'titles at the point: %s', strjoin(titles, ' | '));
  [cx, cy] = outline(panels(1));
  cut = hypot(cx, cy - 0);
  inner = sqrt((90 * cos(pi / 20)) ^ 2 - 10 ^ 2);   % inside every face of level 3
  assert(numel(cx) > 20 && all(cut <= sqrt(90 ^ 2 - 10 ^ 2) + 1e-9) && all(cut > inner), 'the BEM surface''s cut');
  % V1 and V2 are said in words on the colour bar.
  bar = colour_bar(h);
  assert(strcmp(get(get(bar, 'YLabel'), 'String'), 'V1: fit of the best dipole to the signal subspace'), ...
         'linear colour bar label');
  close(h);
  h = plot_music_map(grid * 1000, values, 'Units', 'mm', 'Label', 'V2');
  barLabel = get(get(colour_bar(h), 'YLabel'), 'String');
  assert(strcmp(barLabel, 'V2: lead-field power over its noise-subspace power (log scale)'), 'V2 label [%s]', barLabel);
  close(h);

  % Bad calls: arguments, identifier.
  options = {'Head', head};
  bad = {
    {grid},                                       'usage'
    {grid', values},                              'badShape'
    {{grid}, values},                             'badInput'
    {grid, values(1:end - 1)},                    'badInput'
    {grid, values, 'Scale'},                      'badOption'
    {grid, values, 'Scale', 'log2'},              'badOption'
    {grid, values, 'Colour', 'red'},              'badOption'
    {grid, values, 'Units', 'km'},                'badOption'
    {grid, values, 'Projection', 'yes'},          'badOption'
    {grid, values, 'Projection', true, 'Point', peak}, 'badOption'
    {grid, values, 'Point', [1 2]},               'badShape'
    {grid, values, 'Point', [0 0 0.2]},           'badInput'
    {grid + [1.4e-4 * mod((1:rows(grid))', 3), zeros(rows(grid), 2)], values}, 'badInput'  % off the lattice
    {[grid; grid(1, :) + 50], [values; 0]},       'badInput'   % slices of 10^8 cells
    {grid, values, 'Sources', peak'},             'badShape'
    {grid, values, 'Head', struct('kind', 'ellipsoid')},                          'badInput'
    {grid, values, 'Head', rmfield(head, 'radius')},                              'badInput'
    {grid, values, 'Head', setfield(head, 'electrodes', cap')},                   'badShape'
    {grid, values, 'Head', setfield(bem, 'faces', {F1 + 1000, F2, F3})},          'badShape'
    {grid, values, 'Dipoles', struct('position', peak)},                          'badInput'
    {grid, values, 'Dipoles', struct('position', [1 2], 'orientation', [0 0 1])}, 'badShape'
    {grid, values, options{:}, 'File', fullfile(folder, 'no such folder', 'x.png')}, 'file'
  };
  before = numel(get(0, 'Children'));
  for k = 1:size(bad, 1)
    expect_error(@() plot_music_map(bad{k, 1}{:}), ['eegscan:plot_music_map:' bad{k, 2}]);
  end
  assert(numel(get(0, 'Children')) == before, 'a failed call left a figure open');
  disp('test_plot_music_map passed');
end

function panels = panel_axes(h)
  % The slice panels (they carry the slice images), one row of three per
  % row of the figure, top row first, axial first.
  slices = findall(h, 'Tag', 'plot_music_map_slice');
  axesOf = arrayfun(@(s) get(s, 'Parent'), slices);
  bottoms = arrayfun(@(ax) get(ax, 'Position')(2), axesOf);
  rows = sort(unique(round(bottoms * 1e6)), 'descend');
  panels = zeros(numel(rows), 3);
  for k = 1:numel(axesOf)
    name = get(get(axesOf(k), 'Title'), 'String');
    panels(find(rows == round(bottoms(k) * 1e6)), find(strncmp(name, {'axial', 'coronal', 'sagittal'}, 5))) = axesOf(k);
  end
  assert(all(panels(:) ~= 0), 'not three panels in each row');
end

function [x, y] = outline(ax)
  % The points of the solid lines drawn as the head's outer outline (the
  % darkest grey; inner BEM surfaces are lighter).
  lines = findall(ax, 'Type', 'line', 'LineStyle', '-', 'Marker', 'none', 'Color', [0.3 0.3 0.3]);
  x = []; y = [];
  for k = 1:numel(lines)
    if numel(get(lines(k), 'XData')) > 10
      x = [x, get(lines(k), 'XData')(:)']; %#ok<AGROW>
      y = [y, get(lines(k), 'YData')(:)']; %#ok<AGROW>
    end
  end
  keep = ~isnan(x);
  x = x(keep); y = y(keep);
end

function bar = colour_bar(h)
  bar = findall(h, 'Tag', 'colorbar', 'Type', 'axes');
  assert(numel(bar) == 1, 'no colour bar');
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
