% lead_field of sphere heads: pemrick's numbers for a head at the origin,
% the same field in any frame, the reference algebra, and the errors.

R = 0.09;
% Electrodes exactly at R (their distance from the origin rounds to R), so
% sphere_head passes them through unchanged.
cap = head_cap(200, R, [0 0 0], 0, 3);
cap = cap ./ sqrt(sum(cap .^ 2, 2)) * R;
exact = cap(sqrt(sum(cap .^ 2, 2)) == R, :);
exact = exact(1:min(64, end), :);
assert(rows(exact) >= 32, 'too few electrodes exactly at R');
head0 = sphere_head(exact, 'Centre', [0 0 0], 'Radius', R);
assert(isequal(head0.electrodes, exact));
grid = source_grid(head0, 0.012);
[~, P] = evalc('pemrick(grid, exact)');
L = lead_field(head0, grid, 'Reference', 'none');
assert(isequal(L, P), 'electrodes passed through: pemrick bit for bit');

% Electrodes on the sphere to rounding only: pemrick to 1e-12 of its
% largest value.
onSphere = head_cap(64, R, [0 0 0], 0, 4);
headOn = sphere_head(onSphere, 'Centre', [0 0 0], 'Radius', R);
[~, P] = evalc('pemrick(grid, onSphere)');
L = lead_field(headOn, grid, 'Reference', 'none');
assert(max(abs(L(:) - P(:))) <= 1e-12 * max(abs(P(:))), 'pemrick to 1e-12');

% A fitted head in a frame 40 mm below its centre, in millimetres: the
% field of grid + centre equals that of the same head moved to the origin.
E = head_cap(64, 90, [2 -3 40], 3, 5);
head = sphere_head(E);
moved = sphere_head(head.electrodes - head.centre, 'Centre', [0 0 0], 'Radius', head.radius);
grid = source_grid(head, 12);
L = lead_field(head, grid, 'Reference', 'none');
Lmoved = lead_field(moved, grid - head.centre, 'Reference', 'none');
assert(max(abs(L(:) - Lmoved(:))) <= 1e-12 * max(abs(L(:))), 'frame');
% Millimetres against metres: the potential scales as 1 / length^2.
metres = sphere_head(E / 1000);
Lm = lead_field(metres, grid / 1000, 'Reference', 'none');
assert(max(abs(Lm(:) / 1e6 - L(:))) <= 1e-9 * max(abs(L(:))), 'units');

% The reference algebra: average, an electrode, and from one to the other.
none = L;
average = lead_field(head, grid);
assert(isequal(average, lead_field(head, grid, 'Reference', 'AVERAGE')));
assert(max(abs(average(:) - reshape(none - mean(none, 1), [], 1))) <= 1e-12 * max(abs(none(:))));
assert(max(abs(sum(average, 1))) <= 1e-12 * 64 * max(abs(none(:))), 'average: columns sum to 0');
for k = [1 17 64]
  referenced = lead_field(head, grid, 'Reference', k);
  assert(isequal(referenced, none - none(k, :)), 'electrode %d', k);
  assert(all(referenced(k, :) == 0));
  assert(max(abs(reshape(referenced - (average - average(k, :)), [], 1))) <= 1e-12 * max(abs(none(:))));
end

% A BEM head of three icospheres (1,280 triangles each) read through the
% same head struct: its lead field against the sphere's at the same
% electrodes (relative difference measure of each point's columns, average
% referenced), and the reference applied the same way.
if exist('bem_head', 'file') == 3
  [V1, F1] = icosphere(3, 0.09);
  [V2, F2] = icosphere(3, 0.081);
  [V3, F3] = icosphere(3, 0.072);
  bemHead = bem_head('quillet', V1, F1, V2, F2, V3, F3, head_cap(32, 0.09, [0 0 0], 0, 8));
  bemGrid = source_grid(bemHead, 0.012);
  assert(all(sqrt(sum(bemGrid .^ 2, 2)) < 0.072 - 0.006 + 1e-12), 'BEM grid outside surface 3');
  sphere = sphere_head(bemHead.electrodes, 'Centre', [0 0 0], 'Radius', 0.09);
  inner = bemGrid(sqrt(sum(bemGrid .^ 2, 2)) < 0.65 * 0.09, :);
  Lbem = lead_field(bemHead, inner);
  Lsphere = lead_field(sphere, inner);
  for p = 1:rows(inner)
    a = Lbem(:, 3 * p - 2:3 * p);
    b = Lsphere(:, 3 * p - 2:3 * p);
    rdm = norm(a / norm(a, 'fro') - b / norm(b, 'fro'), 'fro');
    assert(rdm < 0.1, 'BEM against sphere at point %d: RDM %g', p, rdm);
  end
  none = lead_field(bemHead, inner, 'Reference', 'none');
  assert(max(abs(reshape(Lbem - (none - mean(none, 1)), [], 1))) <= 1e-12 * max(abs(none(:))));
end

% No points: an nE x 0 lead field.
assert(isequal(size(lead_field(head, zeros(0, 3))), [64 0]));

% Errors: each from a table, nothing printed.
g = grid(1:5, :);
bem = struct('kind', 'bem', 'electrodeRows', zeros(4, 6), 'B3', zeros(2), 'CoG', zeros(6, 3), ...
             'triangleCounts', [2 2 2], 'profile', 'quillet');
bad = {
  'one input',          {head},                                         'inputCount'
  'grid 3 x N',         {head, g'},                                     'badShape'
  'grid N x 2',         {head, g(:, 1:2)},                              'badShape'
  'grid single',        {head, single(g)},                              'badInput'
  'grid NaN',           {head, [g; NaN 0 0]},                           'badInput'
  'grid Inf',           {head, [g; 0 0 -Inf]},                          'badInput'
  'head not struct',    {1, g},                                         'badInput'
  'head kind number',   {setfield(head, 'kind', 1), g},                 'badInput'
  'electrodes 3 x N',   {setfield(head, 'electrodes', head.electrodes'), g}, 'badShape'
  'electrodes off',     {setfield(head, 'electrodes', E), g},           'badInput'
  'electrodes empty',   {setfield(head, 'electrodes', zeros(0, 3)), g}, 'badInput'
  'centre NaN',         {setfield(head, 'centre', [NaN 0 0]), g},       'badInput'
  'radius int',         {setfield(head, 'radius', int32(90)), g},       'badInput'
  'reference text',     {head, g, 'Reference', 'mean'},                 'badOption'
  'reference 0',        {head, g, 'Reference', 0},                      'badIndex'
  'reference 65',       {head, g, 'Reference', 65},                     'badIndex'
  'reference 1.5',      {head, g, 'Reference', 1.5},                    'badIndex'
  'reference vector',   {head, g, 'Reference', [1 2]},                  'badOption'
  'unknown option',     {head, g, 'Ref', 1},                            'badOption'
  'option no value',    {head, g, 'Reference'},                         'badOption'
  'bem B3 wrong size',  {setfield(bem, 'B3', zeros(3)), g},             'badShape'
  'bem CoG wrong size', {setfield(bem, 'CoG', zeros(5, 3)), g},         'badShape'
  'bem counts sum',     {setfield(bem, 'triangleCounts', [2 2 3]), g},  'badInput'
  'bem counts 1.5',     {setfield(bem, 'triangleCounts', [2 2.5 1.5]), g}, 'badInput'
  'bem profile',        {setfield(bem, 'profile', 'other'), g},         'badInput'
  'bem no B3',          {rmfield(bem, 'B3'), g},                        'badInput'
};
for k = 1:rows(bad)
  args = bad{k, 2};
  text = evalc('expect_error(@() lead_field(args{:}), [''eegscan:lead_field:'' bad{k, 3}])');
  assert(isempty(text), '%s printed [%s]', bad{k, 1}, text);
end
expect_error(@() call_with_outputs(2, @lead_field, head, g), 'eegscan:lead_field:outputCount');
disp('test_lead_field passed');
