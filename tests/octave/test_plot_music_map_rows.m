function test_plot_music_map_rows()
  % plot_music_map's rows, projections and units: six dipoles over 256
  % electrodes give six rows whose labels keep their room (no axes, title or
  % caption overlaps another's band, nothing leaves the figure); a
  % projection is one row of the largest values along each line of sight
  % with every mark drawn; the unit comes from the head's unit field or
  % 'Units', and a grid that cannot be a head's in that unit is refused.
  [x, y, z] = ndgrid(-0.06:0.005:0.06);
  grid = [x(:) y(:) z(:) + 0.04];
  grid = grid(sqrt(sum((grid - [0 0 0.04]) .^ 2, 2)) < 0.065, :);
  peak = [0.02 0.01 0.07];
  values = 1 ./ (1e-3 + sum((grid - peak) .^ 2, 2) / 1e-4);
  % 256 electrodes on the upper half of a 90 mm sphere about (0, 0, 40) mm.
  golden = pi * (3 - sqrt(5));
  k = (0:255)';
  up = 1 - k / 255;
  cap = 0.09 * [sqrt(1 - up .^ 2) .* cos(golden * k), sqrt(1 - up .^ 2) .* sin(golden * k), up] + [0 0 0.04];
  head = struct('kind', 'sphere', 'centre', [0 0 0.04], 'radius', 0.09, 'electrodes', cap);

  % Six dipoles: six rows, the figure 480 pixels taller per row.
  positions = [peak; -0.03 0 0.05; 0 0.04 0.02; 0.04 -0.02 0.03; -0.01 -0.04 0.06; 0.005 0.005 0.005];
  dipoles = struct('position', num2cell(positions, 2), 'orientation', {[0 0 1]});
  h = plot_music_map(grid, values, 'Head', head, 'Dipoles', dipoles, 'Title', 'six dipoles');
  pixels = get(h, 'Position')(3:4);
  assert(isequal(pixels, [1500, 560 + 5 * 480]), 'figure of %d x %d pixels', pixels);
  slices = findall(h, 'Tag', 'plot_music_map_slice');
  assert(numel(slices) == 18, '%d panels for six dipoles', numel(slices));
  % In pixels, bottom to top: each panel's axes keep 55 pixels below for
  % tick and axis labels and 30 above for the panel title, 60 to the left
  % for the y labels; the row captions sit above the titles; nothing leaves
  % the figure and no two bands overlap.
  boxes = zeros(0, 4);
  for s = slices(:)'
    at = get(get(s, 'Parent'), 'Position') .* [pixels pixels];
    boxes(end + 1, :) = [at(1) - 60, at(2) - 55, at(3) + 60, at(4) + 55 + 30]; %#ok<AGROW>
  end
  for t = findall(h, 'Tag', 'plot_music_map_row')'
    at = get(get(t, 'Parent'), 'Position') .* [pixels pixels];
    boxes(end + 1, :) = at; %#ok<AGROW>
  end
  assert(all(boxes(:, 1) >= 0 & boxes(:, 2) >= 0 & boxes(:, 1) + boxes(:, 3) <= pixels(1) + 1e-9 & ...
             boxes(:, 2) + boxes(:, 4) <= pixels(2) + 1e-9), 'a panel''s labels leave the figure');
  for a = 1:rows(boxes)
    for b = a + 1:rows(boxes)
      overlap = min(boxes(a, [1 2]) + boxes(a, [3 4]), boxes(b, [1 2]) + boxes(b, [3 4])) - ...
                max(boxes(a, [1 2]), boxes(b, [1 2]));
      assert(any(overlap <= 1e-9), 'the bands of two panels overlap: %s and %s', mat2str(boxes(a, :)), mat2str(boxes(b, :)));
    end
  end
  bar = findall(h, 'Tag', 'colorbar', 'Type', 'axes');
  at = get(bar, 'Position');
  assert(at(1) + at(3) + 100 / 1500 <= 1, 'no room right of the colour bar for its ticks and label');
  close(h);

  % A projection: one row; the axial image holds the largest value over
  % z of each (x, y), every electrode is drawn (256 in each panel), and
  % there are no dashed lines of other slices.
  h = plot_music_map(grid, values, 'Head', head, 'Dipoles', dipoles, 'Projection', true);
  assert(isequal(get(h, 'Position')(3:4), [1500 560]), 'a projection is not one row');
  slices = findall(h, 'Tag', 'plot_music_map_slice');
  assert(numel(slices) == 3, '%d projection panels', numel(slices));
  for s = slices(:)'
    ax = get(s, 'Parent');
    name = get(get(ax, 'Title'), 'String');
    electrodes = findall(ax, 'Type', 'line', 'Marker', 'o', 'MarkerSize', 5);
    assert(numel(get(electrodes, 'XData')) == 256, '%s: %d electrodes drawn', name, numel(get(electrodes, 'XData')));
    assert(isempty(findall(ax, 'Type', 'line', 'LineStyle', '--')), '%s: dashed lines on a projection', name);
    assert(numel(findall(ax, 'Tag', 'plot_music_map_dipole_number')) == 6, '%s: not every dipole numbered', name);
    if strncmp(name, 'axial', 5)
      assert(strcmp(name, 'axial   largest along z'), 'axial title [%s]', name);
      rgb = get(s, 'CData');
      xs = get(s, 'XData'); ys = get(s, 'YData');
      % The colour of the peak's column is the peak's (the top of the
      % palette), though the peak lies off most axial planes.
      colour = squeeze(rgb(round((10 - ys(1)) / 5) + 1, round((20 - xs(1)) / 5) + 1, :))';
      palette = get(h, 'Colormap');
      assert(norm(colour - palette(end, :)) < 1e-12, 'the projection misses the peak');
      column = squeeze(rgb(round((-40 - ys(1)) / 5) + 1, round((0 - xs(1)) / 5) + 1, :))';
      assert(~isequal(column, [1 1 1]), 'a column through the grid is white');
    end
  end
  close(h);

  % Units: the head's unit field, else 'Units'; the seen fault (a grid in
  % mm read as metres: z = 68132.6 mm) is refused instead.
  mmHead = head;
  mmHead.unit = 'mm';
  mmHead.centre = head.centre * 1000; mmHead.radius = head.radius * 1000; mmHead.electrodes = cap * 1000;
  cmHead = mmHead; cmHead.unit = 'cm';
  cmHead.centre = mmHead.centre / 10; cmHead.radius = mmHead.radius / 10; cmHead.electrodes = mmHead.electrodes / 10;
  unknown = head; unknown.unit = '';
  for call = {{grid * 1000, values, 'Head', mmHead}, {grid * 100, values, 'Head', cmHead}, ...
              {grid * 100, values, 'Units', 'cm'}, {grid, values, 'Head', unknown}, ...
              {grid * 1000, values, 'Head', mmHead, 'Units', 'mm'}}
    h = plot_music_map(call{1}{:});
    slices = findall(h, 'Tag', 'plot_music_map_slice');
    titles = sort(arrayfun(@(s) get(get(get(s, 'Parent'), 'Title'), 'String'), slices, 'UniformOutput', false));
    assert(isequal(titles, {'axial   z = 70.0 mm'; 'coronal   y = 10.0 mm'; 'sagittal   x = 20.0 mm'}), ...
           'titles in another unit: %s', strjoin(titles', ' | '));
    close(h);
  end
  bad = {
    {grid * 1000, values},                              'too large: mm read as metres'
    {grid * 1000, values, 'Head', setfield(mmHead, 'unit', 'm')}, 'a head in m around a grid in mm'
    {grid, values, 'Units', 'mm'},                      'too small: metres read as mm'
    {grid * 1000, values, 'Head', mmHead, 'Units', 'm'}, 'the head''s unit against Units'
    {grid, values, 'Head', setfield(head, 'unit', 'inch')}, 'an unknown unit'
  };
  before = numel(get(0, 'Children'));
  for k = 1:rows(bad)
    try
      close(plot_music_map(bad{k, 1}{:}));
      error('test:noError', '%s: no error', bad{k, 2});
    catch err
      assert(strcmp(err.identifier, 'eegscan:plot_music_map:badInput'), '%s: %s (%s)', bad{k, 2}, err.identifier, err.message);
    end
  end
  assert(numel(get(0, 'Children')) == before, 'a failed call left a figure open');
  disp('test_plot_music_map_rows passed');
end
