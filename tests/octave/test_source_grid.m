% source_grid: every point strictly inside the innermost compartment with
% the margin, the whole lattice found (against enumerating it), the order,
% sphere and closed-surface heads, and the errors.

% Sphere heads: name, centre, radius, spacing, margin (empty: default).
head = sphere_head(head_cap(64, 90, [3 -2 40], 2, 1));
cases = {
  'default margin',  10, []
  'no margin',       10, 0
  'wide margin',     7,  20
  'fine',            3,  []
  'coarser than R',  100, 0
};
for k = 1:rows(cases)
  [name, spacing, margin] = cases{k, :};
  if isempty(margin)
    grid = source_grid(head, spacing);
    margin = spacing / 2;
  else
    grid = source_grid(head, spacing, 'margin', margin);
  end
  inner = 0.8 * head.radius;
  % The lattice by enumeration: offsets from the centre, z slowest, x fastest.
  K = floor(inner / spacing);
  [x, y, z] = ndgrid(-K:K, -K:K, -K:K);
  offsets = spacing * [x(:) y(:) z(:)];
  d = sqrt(sum(offsets .^ 2, 2));
  expected = head.centre + offsets(d < inner & inner - d >= margin, :);
  assert(isequal(size(grid), size(expected)), '%s: %d points, expected %d', name, rows(grid), rows(expected));
  assert(max(abs(grid(:) - expected(:))) <= 1e-12 * head.radius, '%s: points or order', name);
  distance = sqrt(sum((grid - head.centre) .^ 2, 2));
  assert(all(distance < inner) && all(distance <= inner - margin + 1e-9), '%s: outside', name);
end
assert(any(all(source_grid(head, 10) == head.centre, 2)), 'the centre is a lattice point');

% Closed surfaces (a struct with the BEM fields the grid reads). A cube of
% half-side 40 centred off the origin: its faces lie on lattice planes, so
% rows run along its edges and faces (decided point by point); every lattice
% point strictly inside with the margin must come back, nothing else.
cubeV = [-1 -1 -1; 1 -1 -1; 1 1 -1; -1 1 -1; -1 -1 1; 1 -1 1; 1 1 1; -1 1 1];
cubeF = [1 4 3; 1 3 2; 5 6 7; 5 7 8; 1 2 6; 1 6 5; 2 3 7; 2 7 6; 3 4 8; 3 8 7; 4 1 5; 4 5 8];
offset = [5 -7 30];
for margin = [0 5 10 12]
  bem = struct('kind', 'bem', 'vertices', {{[], [], 40 * cubeV + offset}}, 'faces', {{[], [], cubeF}});
  grid = source_grid(bem, 10, 'Margin', margin);
  [x, y, z] = ndgrid(-4:4, -4:4, -4:4);
  lattice = 10 * [x(:) y(:) z(:)];
  keep = all(abs(lattice) < 40, 2) & all(40 - abs(lattice) >= margin, 2);
  expected = offset + lattice(keep, :);
  assert(isequal(size(grid), size(expected)) && max(abs(grid(:) - expected(:))) <= 1e-12, ...
         'cube, margin %g: %d points, expected %d', margin, rows(grid), rows(expected));
end

% An icosphere of radius 72 (as the innermost BEM surface): the points lie
% inside the polyhedron (so inside its sphere) with the margin, and every
% lattice point well inside the polyhedron's inscribed sphere is there.
[V, F] = icosphere(3, 72);
centroid = [1 -2 3];
bem = struct('kind', 'bem', 'vertices', {{[], [], V + centroid}}, 'faces', {{[], [], F}});
grid = source_grid(bem, 6);
distance = sqrt(sum((grid - centroid) .^ 2, 2));
assert(all(distance <= 72 - 3 + 1e-9), 'icosphere: a point beyond the margin');
K = 12;
[x, y, z] = ndgrid(-K:K, -K:K, -K:K);
lattice = 6 * [x(:) y(:) z(:)];
inscribed = 72 * cos(0.08);   % below the nearest approach of any face at 1280 triangles
must = centroid + lattice(sqrt(sum(lattice .^ 2, 2)) < inscribed - 3 - 1e-9, :);
% The lattice's origin is the area-weighted centroid: the centre up to rounding.
assert(all(ismember(round(1e6 * must), round(1e6 * grid), 'rows')), 'icosphere: lattice points inside are missing');

% Inside, point by point, against the solid angle the surface subtends
% (4 pi inside, 0 outside), on a symmetric mesh whose triangles lie edge-on
% to the lattice rows and whose vertices sit on them: margin 0, so only
% the inside test decides.
[V, F] = icosphere(2, 50);
bem = struct('kind', 'bem', 'vertices', {{[], [], V}}, 'faces', {{[], [], F}});
grid = source_grid(bem, 7, 'Margin', 0);
[x, y, z] = ndgrid(-7:7, -7:7, -7:7);
lattice = 7 * [x(:) y(:) z(:)];
inside = false(rows(lattice), 1);
for p = 1:rows(lattice)
  A = V(F(:, 1), :) - lattice(p, :); B = V(F(:, 2), :) - lattice(p, :); C = V(F(:, 3), :) - lattice(p, :);
  a = sqrt(sum(A .^ 2, 2)); b = sqrt(sum(B .^ 2, 2)); c = sqrt(sum(C .^ 2, 2));
  numerator = sum(A .* cross(B, C, 2), 2);
  denominator = a .* b .* c + sum(A .* B, 2) .* c + sum(A .* C, 2) .* b + sum(B .* C, 2) .* a;
  inside(p) = abs(sum(2 * atan2(numerator, denominator))) > 2 * pi;
end
assert(isequal(round(1e9 * grid), round(1e9 * lattice(inside, :))), ...
       'icosphere: %d points, %d inside by the solid angle', rows(grid), sum(inside));

% Errors: each from a table, nothing printed.
bad = {
  'no spacing',       {head},                                  'inputCount'
  'not a struct',     {[1 2 3], 10},                           'badInput'
  'struct array',     {[head head], 10},                       'badInput'
  'no kind',          {rmfield(head, 'kind'), 10},             'badInput'
  'unknown kind',     {setfield(head, 'kind', 'ellipse'), 10}, 'badInput'
  'no radius',        {rmfield(head, 'radius'), 10},           'badInput'
  'centre 3 x 1',     {setfield(head, 'centre', [0; 0; 0]), 10}, 'badShape'
  'radius 0',         {setfield(head, 'radius', 0), 10},       'badInput'
  'spacing 0',        {head, 0},                               'badInput'
  'spacing NaN',      {head, NaN},                             'badInput'
  'spacing vector',   {head, [1 2]},                           'badInput'
  'spacing char',     {head, 'a'},                             'badInput'
  'margin negative',  {head, 10, 'Margin', -1},                'badInput'
  'margin Inf',       {head, 10, 'Margin', Inf},               'badInput'
  'unknown option',   {head, 10, 'Border', 1},                 'badOption'
  'option no value',  {head, 10, 'Margin'},                    'badOption'
  'tiny spacing',     {head, 1e-4},                            'tooLarge'
  'spacing 1e-300',   {head, 1e-300},                          'tooLarge'
  'bem tiny spacing', {bem, 1e-300},                           'tooLarge'
  'bem faces out of range', {setfield(bem, 'faces', {[], [], F + 10000}), 6}, 'badInput'
  'bem faces 3 x M',  {setfield(bem, 'faces', {[], [], F'}), 6}, 'badShape'
  'bem no vertices',  {rmfield(bem, 'vertices'), 6},           'badInput'
  'bem vertex NaN',   {setfield(bem, 'vertices', {[], [], [V; NaN 0 0]}), 6}, 'badInput'
};
for k = 1:rows(bad)
  args = bad{k, 2};
  text = evalc('expect_error(@() source_grid(args{:}), [''eegscan:source_grid:'' bad{k, 3}])');
  assert(isempty(text), '%s printed [%s]', bad{k, 1}, text);
end
expect_error(@() call_with_outputs(3, @source_grid, head, 10), 'eegscan:source_grid:outputCount');
disp('test_source_grid passed');
