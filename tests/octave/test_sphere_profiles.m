% Sphere heads of any shells: which profiles keep pemrick's series to the
% bit (an equality table), the options' errors, that lead_field, source_grid,
% music_scan and rap_music use the profile of the head, and localisation on
% data simulated with a four-shell profile and scanned with the same one.

cap = head_cap(64, 0.09, [0 0 0.04], 0, 1);
base = sphere_head(cap);
grid = source_grid(base, 0.012);
L0 = lead_field(base, grid, 'Reference', 'none');

% options; lead fields bit-equal to the default head's
four = {'Radii', [0.85 0.87 0.93 1], 'Conductivities', [0.33 1.79 0.0066 0.33]};
cases = {
  {},                                                            true
  {'Radii', [0.8 0.9 1]},                                        true
  {'Conductivities', [0.2 0.0131 0.2]},                          true
  {'radii', [0.8; 0.9; 1], 'CONDUCTIVITIES', [0.2 0.0131 0.2]}, true
  {'Conductivities', [0.2 0.0131 0.2 * (1 + eps)]},              false
  {'Radii', [0.8 0.9 + eps 1]},                                  false
  {'Radii', [0.8 1], 'Conductivities', [0.2 0.2]},               false
};
for k = 1:rows(cases)
  [options, same] = cases{k, :};
  head = sphere_head(cap, options{:});
  L = lead_field(head, grid, 'Reference', 'none');
  assert(isequal(L, L0) == same, 'case %d: bit-equal %d expected', k, same);
  if ~same
    % Another path, the same physics to what pemrick's 100 orders and its
    % 8-digit 4 pi 0.2 hold at these points (the two-shell case differs).
    if k < 7
      assert(max(abs(L(:) - L0(:))) <= 1e-6 * max(abs(L0(:))), 'case %d: far from pemrick', k);
    else
      assert(max(abs(L(:) - L0(:))) > 1e-2 * max(abs(L0(:))), 'case %d: two shells look like three', k);
    end
  end
end

% The struct carries the shells, absolute radii, and so a head keeps them.
head4 = sphere_head(cap, four{:});
assert(isequal(head4.shellRadii, [0.85 0.87 0.93 1] * head4.radius), 'shellRadii');
assert(isequal(head4.conductivities, [0.33 1.79 0.0066 0.33]), 'conductivities');
one = sphere_head(cap, 'Radii', 1, 'Conductivities', 0.33);
assert(isequal(one.shellRadii, one.radius) && one.conductivities == 0.33, 'one shell');
% source_grid fills the innermost shell, whatever its radius.
g4 = source_grid(head4, 0.012);
assert(max(sqrt(sum((g4 - head4.centre) .^ 2, 2))) < 0.85 * head4.radius, 'grid inside');
assert(rows(g4) > rows(grid), 'a larger innermost shell holds more points');
% A point outside the innermost shell has no series here.
expect_error(@() lead_field(head4, head4.centre + [0 0 0.86 * head4.radius]), ...
             'eegscan:lead_field:badInput');

% Bad options and bad head fields.
bad = {
  {'Radii', [0.9 0.8 1], 'Conductivities', [1 1 1]},  'badInput'
  {'Radii', [0.8 0.9 0.95], 'Conductivities', [1 1 1]}, 'badInput'
  {'Radii', [0 0.9 1], 'Conductivities', [1 1 1]},    'badInput'
  {'Radii', [0.8 0.9 1], 'Conductivities', [1 0 1]},  'badInput'
  {'Radii', [0.8 1], 'Conductivities', [1 NaN]},      'badInput'
  {'Radii', [0.5 0.8 0.9 1]},                         'badInput'
  {'Radii', [0.8 1], 'Conductivities', [1 1 1]},      'badInput'
  {'Radii', 'abc'},                                   'badInput'
  {'Radii', []},                                      'badInput'
  {'Conductivities', ones(2, 2)},                     'badInput'
};
for k = 1:rows(bad)
  expect_error(@() sphere_head(cap, bad{k, 1}{:}), ['eegscan:sphere_head:' bad{k, 2}]);
end
broken = head4; broken.shellRadii(end) = 2 * head4.radius;
expect_error(@() lead_field(broken, grid), 'eegscan:lead_field:badInput');
broken = head4; broken.conductivities = [1 1 1];
expect_error(@() lead_field(broken, grid), 'eegscan:lead_field:badShape');
broken = rmfield(head4, 'conductivities');
expect_error(@() lead_field(broken, grid), 'eegscan:lead_field:badInput');

% Data simulated with the four-shell head, scanned with it: music_scan's
% peaks and rap_music's dipoles on the nearest grid point or a neighbour.
for seed = [2 5]
  f = recorded_fixture(seed, 2, 'average');
  head = sphere_head(f.electrodes, four{:});
  Ld = lead_field(head, f.position, 'Reference', 'none');
  data = f.simulate(Ld, 'average');
  [~, ~, info] = music_scan(head, f.grid, data);
  dipoles = rap_music(head, f.grid, data, 2);
  found = reshape([dipoles.position], 3, [])';
  neighbour = sqrt(3) * f.spacing * 1.001;
  for j = 1:2
    nearest = f.grid(f.nearest(j), :);
    assert(min(sqrt(sum((f.grid(info.peaks(1:2), :) - nearest) .^ 2, 2))) <= neighbour, ...
           'seed %d: no music_scan peak near dipole %d', seed, j);
    assert(min(sqrt(sum((found - nearest) .^ 2, 2))) <= neighbour, ...
           'seed %d: no rap_music dipole near dipole %d', seed, j);
  end
end
