% sphere_head: fitted centre and radius of caps with a known sphere (in a
% frame whose origin is 40 mm below the centre, jittered, in metres and
% millimetres), fixed centre and radius, the projection, and its errors.

% name, unit (length of 1 m), true centre in m, jitter in m, tolerance of
% centre and radius in m. Without jitter the fit is exact to rounding; with
% a few mm of jitter on 64 electrodes the centre comes within a few mm.
cases = {
  'exact, metres',          1,    [0 0 0.04],      0,     1e-12
  'exact, millimetres',     1000, [0 0 0.04],      0,     1e-12
  'jitter 2 mm, metres',    1,    [0.003 -0.002 0.04], 0.002, 0.006
  'jitter 2 mm, mm',        1000, [0.003 -0.002 0.04], 0.002, 0.006
  'jitter 4 mm, 128 sites', 1,    [-0.01 0.005 0.035], 0.004, 0.008
};
R = 0.09;
for k = 1:rows(cases)
  [name, unit, centre, jitter, tolerance] = cases{k, :};
  n = 64 + 64 * (k == 5);
  E = unit * head_cap(n, R, centre, jitter, k);
  head = sphere_head(E);
  assert(strcmp(head.kind, 'sphere'), name);
  assert(norm(head.centre - unit * centre) <= unit * tolerance, '%s: centre off by %g', name, norm(head.centre - unit * centre) / unit);
  assert(abs(head.radius - unit * R) <= unit * tolerance, '%s: radius %g', name, head.radius / unit);
  % The fit is the least-squares optimum: the residuals are orthogonal to
  % the derivatives of the distances by the radius and the centre.
  d = sqrt(sum((E - head.centre) .^ 2, 2));
  r = d - head.radius;
  assert(abs(mean(r)) <= 1e-9 * head.radius, '%s: mean residual %g', name, mean(r));
  assert(norm(r' * ((E - head.centre) ./ d)) / n <= 1e-9 * head.radius, '%s: gradient', name);
  assert(abs(head.fitError - sqrt(mean(r .^ 2))) <= 1e-12 * head.radius, '%s: fitError', name);
  if jitter > 0
    assert(head.fitError > 0.6 * unit * jitter && head.fitError < 1.4 * unit * jitter, '%s: fitError %g', name, head.fitError);
  end
  % Projected electrodes: on the sphere, on the ray of the given ones.
  D = head.electrodes - head.centre;
  assert(max(abs(sqrt(sum(D .^ 2, 2)) - head.radius)) <= 1e-12 * head.radius, '%s: projection', name);
  assert(max(sqrt(sum(cross(D, E - head.centre) .^ 2, 2)) ./ d) <= 1e-12 * head.radius^2 / head.radius * 10, '%s: direction', name);
  assert(isequal(head.shellRadii, [0.8 0.9 1] * head.radius) && isequal(head.conductivities, [0.2 0.0131 0.2]), name);
end

% The same cap in metres and in millimetres gives the same sphere.
E = head_cap(64, R, [0.003 -0.002 0.04], 0.003, 9);
metres = sphere_head(E);
millimetres = sphere_head(1000 * E);
assert(norm(1000 * metres.centre - millimetres.centre) <= 1e-9 * millimetres.radius);
assert(abs(1000 * metres.radius - millimetres.radius) <= 1e-9 * millimetres.radius);

% Fixed centre: the radius is the mean distance. Fixed radius: the centre
% still minimises the distances. Both fixed: only the projection.
fixedCentre = sphere_head(E, 'Centre', [0.003 -0.002 0.04]);
assert(abs(fixedCentre.radius - mean(sqrt(sum((E - [0.003 -0.002 0.04]) .^ 2, 2)))) <= 1e-15);
fixedRadius = sphere_head(E, 'radius', 0.095);
assert(fixedRadius.radius == 0.095);
d = sqrt(sum((E - fixedRadius.centre) .^ 2, 2));
assert(norm(((d - 0.095)' * ((E - fixedRadius.centre) ./ d))) / 64 <= 1e-9);
both = sphere_head(E, 'CENTER', [0 0 0.04], 'Radius', 0.09);
assert(isequal(both.centre, [0 0 0.04]) && both.radius == 0.09);
assert(abs(both.fitError - sqrt(mean((sqrt(sum((E - [0 0 0.04]) .^ 2, 2)) - 0.09) .^ 2))) <= 1e-15);
% Three electrodes are enough when the centre is given.
three = sphere_head([0.09 0 0; 0 0.09 0; 0 0 0.09], 'Centre', [0 0 0], 'Radius', 0.09);
assert(isequal(three.electrodes, [0.09 0 0; 0 0.09 0; 0 0 0.09]), 'electrodes at R pass unchanged');

% Errors: each from a table, nothing printed.
flat = [randn(10, 2), zeros(10, 1)];
nearlyFlat = [randn(10, 2), 1e-6 * randn(10, 1)];
bad = {
  'no input',            {},                                   'inputCount'
  '3 x N',               {E'},                                 'badShape'
  'N x 4',               {[E, E(:, 1)]},                       'badShape'
  'single',              {single(E)},                          'badInput'
  'complex',             {E + 1i},                             'badInput'
  'cell',                {{E}},                                'badInput'
  'NaN',                 {[E; NaN 0 0]},                       'badInput'
  'Inf',                 {[E; 0 Inf 0]},                       'badInput'
  'three electrodes',    {E(1:3, :)},                          'badInput'
  'coplanar',            {flat},                               'badInput'
  'nearly coplanar',     {nearlyFlat},                         'badInput'
  'all the same point',  {repmat([1 2 3], 8, 1)},              'badInput'
  'electrode at centre', {[E; 0 0 0.04], 'Centre', [0 0 0.04]},'badInput'
  'negative radius',     {E, 'Radius', -1},                    'badInput'
  'radius NaN',          {E, 'Radius', NaN},                   'badInput'
  'radius vector',       {E, 'Radius', [1 2]},                 'badInput'
  'centre of 2',         {E, 'Centre', [0 0]},                 'badInput'
  'centre Inf',          {E, 'Centre', [0 Inf 0]},             'badInput'
  'unknown option',      {E, 'Radios', 1},                     'badOption'
  'option no value',     {E, 'Radius'},                        'badOption'
  'option name number',  {E, 3, 1},                            'badOption'
};
for k = 1:rows(bad)
  args = bad{k, 2};
  text = evalc('expect_error(@() sphere_head(args{:}), [''eegscan:sphere_head:'' bad{k, 3}])');
  assert(isempty(text), '%s printed [%s]', bad{k, 1}, text);
end
expect_error(@() call_with_outputs(2, @sphere_head, E), 'eegscan:sphere_head:outputCount');
disp('test_sphere_head passed');
