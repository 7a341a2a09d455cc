function test_icosphere_grid_peaks()
  % icosphere: for each level, the counts, every vertex on the sphere, a
  % closed surface with every edge used once in each direction (so
  % consistently oriented), facing outward (positive enclosed volume, near
  % the ball's). grid_peaks: bumps on an offset, shuffled lattice with gaps
  % and NaN; bad calls from a table.
  for levels = 0:3
    radius = 0.09;
    [V, F] = icosphere(levels, radius);
    assert(isequal(size(V), [10 * 4^levels + 2, 3]) && isequal(size(F), [20 * 4^levels, 3]), ...
           'level %d: V %s, F %s', levels, mat2str(size(V)), mat2str(size(F)));
    assert(max(abs(sqrt(sum(V .^ 2, 2)) - radius)) < 1e-15, 'level %d: a vertex off the sphere', levels);
    edges = [F(:, [1 2]); F(:, [2 3]); F(:, [3 1])];
    assert(size(unique(edges, 'rows'), 1) == size(edges, 1), 'level %d: a directed edge twice', levels);
    assert(all(ismember(edges(:, [2 1]), edges, 'rows')), 'level %d: an edge without its reverse', levels);
    a = V(F(:, 1), :); b = V(F(:, 2), :); c = V(F(:, 3), :);
    volume = sum(dot(a, cross(b, c, 2), 2)) / 6;
    ball = 4 / 3 * pi * radius ^ 3;
    assert(volume > 0 && volume < ball && volume > [0.6 0.87 0.96 0.99](levels + 1) * ball, ...
           'level %d: enclosed volume %.4g of the ball''s %.4g', levels, volume, ball);
    area = sqrt(sum(cross(b - a, c - a, 2) .^ 2, 2)) / 2;
    assert(max(area) / min(area) < 2, 'level %d: triangle areas vary by %.2f', levels, max(area) / min(area));
  end
  [V1, F1] = icosphere(2);
  [V2, F2] = icosphere(2, 1);
  assert(isequal(V1, V2) && isequal(F1, F2), 'the default radius is not 1');

  % Two bumps and a lone NaN on a lattice offset from the origin, points
  % shuffled, a slab of points missing; the third peak is a lone spike.
  rand('state', 3);
  [x, y, z] = ndgrid(0.0013 + (-10:10) * 0.004, -0.0021 + (-10:10) * 0.004, 0.0007 + (-6:6) * 0.004);
  grid = [x(:) y(:) z(:)];
  grid = grid(abs(grid(:, 2) - (-0.0021 + 0.036)) > 0.001, :);      % a gap at one y
  grid = grid(randperm(size(grid, 1)), :);
  first = grid(find(all(abs(grid - [0.0173 0.0099 0.0047]) < 1e-9, 2)), :);
  second = grid(find(all(abs(grid - [-0.0227 -0.0101 -0.0033]) < 1e-9, 2)), :);
  assert(~isempty(first) && ~isempty(second), 'fixture: bump centres not on the lattice');
  bump = @(centre, height) height * exp(-sum((grid - centre) .^ 2, 2) / 0.008 ^ 2);
  values = bump(first, 2) + bump(second, 1);
  spike = find(all(abs(grid - [0.0013 -0.0341 0.0207]) < 1e-9, 2));
  values(spike) = 0.5;
  values(find(all(abs(grid - [0.0093 0.0179 0.0087]) < 1e-9, 2))) = NaN;

  [index, value] = grid_peaks(grid, values);
  assert(numel(index) >= 3, 'found %d peaks', numel(index));
  assert(isequal(grid(index(1:2), :), [first; second]) && index(3) == spike, 'peaks at %s', mat2str(grid(index(1:3), :)));
  assert(issorted(flipud(value)) && isequal(value, values(index)), 'values not the peaks'' values, largest first');
  assert(~any(isnan(value)), 'a NaN counted as a peak');
  [index2, value2] = grid_peaks(grid, values', 2, 'spacing', 0.004);
  assert(isequal(index2, index(1:2)) && isequal(value2, value(1:2)), 'count and a given spacing');
  [index2] = grid_peaks(grid, values, Inf, 'Spacing', 0.004);
  assert(isequal(index2, index), 'count Inf');
  % Half the spacing makes every point isolated: each finite value is a peak.
  assert(numel(grid_peaks(grid, values, Inf, 'Spacing', 0.002)) == sum(~isnan(values)), 'half spacing');
  % A far point stretches the bounding box past what a volume may hold: the
  % neighbours come from the points' own cells, with the same peaks.
  far = min(values) - 1;
  [indexFar, valueFar] = grid_peaks([grid; grid(1, :) + [400 -300 200]], [values; far]);
  assert(isequal(indexFar, [index; rows(grid) + 1]) && isequal(valueFar, [value; far]), 'a far point');
  assert(isequal(sort(grid_peaks([0 0 0; 1000 1000 1000], [1 2], Inf, 'Spacing', 0.01)), [1; 2]), ...
         'two points 1,000 m apart on a 10 mm lattice');
  % A plateau is one peak, its first point in the grid, as in music_scan's
  % info.peaks; a plateau of NaN is none.
  plateau = values;
  plateau(values >= 0.9 * max(values)) = 7;
  top = find(plateau == 7);
  [index, value] = grid_peaks(grid, plateau, 1);
  assert(index == top(1) && value == 7, 'a plateau gives %s', mat2str(index));
  % The gap at one y cuts the grid in two pieces: a flat map has a peak in each.
  assert(numel(grid_peaks(grid, ones(rows(grid), 1))) == 2, 'a flat map');
  assert(isempty(grid_peaks(grid, NaN(rows(grid), 1))), 'a map of NaN');
  [index, value] = grid_peaks(zeros(0, 3), []);
  assert(isempty(index) && isempty(value), 'an empty grid');
  assert(grid_peaks([1 2 3], 7) == 1, 'one point');

  % Bad calls: call, identifier.
  calls = {
    @() grid_peaks(grid),                                  'eegscan:grid_peaks:usage'
    @() grid_peaks(grid', values),                         'eegscan:grid_peaks:badShape'
    @() grid_peaks(grid(:, 1:2), values),                  'eegscan:grid_peaks:badShape'
    @() grid_peaks({grid}, values),                        'eegscan:grid_peaks:badInput'
    @() grid_peaks([grid(1:end - 1, :); NaN 0 0], values), 'eegscan:grid_peaks:badInput'
    @() grid_peaks(grid, values(1:end - 1)),               'eegscan:grid_peaks:badInput'
    @() grid_peaks(grid, values, 0),                       'eegscan:grid_peaks:badInput'
    @() grid_peaks(grid, values, 1.5),                     'eegscan:grid_peaks:badInput'
    @() grid_peaks(grid, values, 2, 'Spacing', 0.003),     'eegscan:grid_peaks:badInput'
    @() grid_peaks(grid, values, 2, 'Spacing', -1),        'eegscan:grid_peaks:badOption'
    @() grid_peaks(grid, values, 2, 'Spacing'),            'eegscan:grid_peaks:badOption'
    @() grid_peaks(grid, values, 2, 'Step', 0.004),        'eegscan:grid_peaks:badOption'
    @() icosphere(),                                       'eegscan:icosphere:usage'
    @() icosphere(1, 2, 3),                                'eegscan:icosphere:usage'
    @() icosphere(-1),                                     'eegscan:icosphere:badInput'
    @() icosphere(1.5),                                    'eegscan:icosphere:badInput'
    @() icosphere(10),                                     'eegscan:icosphere:badInput'
    @() icosphere('3'),                                    'eegscan:icosphere:badInput'
    @() icosphere(2, 0),                                   'eegscan:icosphere:badInput'
    @() icosphere(2, [1 2]),                               'eegscan:icosphere:badInput'
    @() icosphere(2, Inf),                                 'eegscan:icosphere:badInput'
  };
  for k = 1:size(calls, 1)
    expect_error(calls{k, 1}, calls{k, 2});
  end
  disp('test_icosphere_grid_peaks passed');
end
