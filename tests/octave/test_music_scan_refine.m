% music_scan's refined peaks and refine_peaks (simulated with the model
% matched, fixed seeds, refine_case): the first peaks move nearer the
% sources than their grid points, V1 only grows, refine_peaks gives
% music_scan's numbers to the bit, and what cannot be refined is refused or
% left empty.
%        seed  dipoles  electrodes  spacing  SNR (dB)  head
cases = {2,    2,       64,         0.008,   20,       'sphere';
         4,    2,       64,         0.008,   20,       'bem'};
if exist('bem_head', 'file') ~= 3
  cases(strcmp(cases(:, 6), 'bem'), :) = [];
end
for n = 1:rows(cases)
  [seed, nDipoles, nElectrodes, spacing, snr, kind] = cases{n, :};
  what = sprintf('case %d (%s)', n, kind);
  c = refine_case(seed, nDipoles, nElectrodes, spacing, snr, kind);
  [V1, V2, info] = music_scan(c.head, c.grid, c.data, 'SignalDimension', nDipoles);
  count = min(nDipoles, numel(info.peaks));
  assert(isequal(size(info.refinedPositions), [count 3]) && ...
         isequal(size(info.refinedOrientations), [count 3]) && ...
         isequal(size(info.refinedV1), [count 1]), '%s: shapes', what);
  peaks = info.peaks(1:count);
  assert(all(info.refinedV1 >= V1(peaks) * (1 - 1e-9)), '%s: V1 fell', what);
  assert(all(abs(sqrt(sum(info.refinedOrientations .^ 2, 2)) - 1) < 1e-12), '%s: unit', what);
  order = match_dipoles(info.refinedPositions, c.position);
  for j = 1:nDipoles
    gridError = norm(c.grid(peaks(order(j)), :) - c.position(j, :));
    err = norm(info.refinedPositions(order(j), :) - c.position(j, :));
    assert(err < gridError && err < 0.25 * spacing, '%s: peak %d refined %.2f mm off, grid %.2f mm', ...
           what, j, 1e3 * err, 1e3 * gridError);
  end
  % The same refinement on its own, from the same rows and options.
  [p, o, v] = refine_peaks(c.head, c.grid, c.data, peaks, 'SignalDimension', nDipoles);
  assert(isequal(p, info.refinedPositions) && isequal(o, info.refinedOrientations) && ...
         isequal(v, info.refinedV1), '%s: refine_peaks differs from music_scan', what);
  % Without refinement the map is the same and the fields empty.
  [W1, W2, plain] = music_scan(c.head, c.grid, c.data, 'SignalDimension', nDipoles, 'Refine', false);
  assert(isequal(W1, V1) && isequal(W2, V2) && isequal(plain.peaks, info.peaks), '%s: map', what);
  assert(isequal(size(plain.refinedPositions), [0 3]) && isempty(plain.refinedV1), '%s: empty', what);
end

% A profile whose innermost shell is not at 0.8 of the radius: refinement
% searches inside that shell (a dipole at 0.58 of the radius, the shell at
% 0.6), where a step beyond it would have no lead field.
k = (0:63)'; z = 1 - (k + 0.5) / 64 * (1 - cosd(115)); a = k * pi * (3 - sqrt(5));
cap = 0.09 * [sqrt(1 - z .^ 2) .* cos(a), sqrt(1 - z .^ 2) .* sin(a), z];
head = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09, 'Radii', [0.6 0.9 1], ...
                   'Conductivities', [0.33 0.0066 0.33]);
grid = source_grid(head, 0.006);
truth = [0.0515 0.0045 0.0235] * 0.052 / norm([0.0515 0.0045 0.0235]);
L = lead_field(head, truth, 'Reference', 'none');
randn('state', 3);
signal = L * [0.3; 0.2; 0.9] * randn(1, 300);
data = signal + 0.03 * std(signal(:)) * randn(size(signal));
[~, ~, info] = music_scan(head, grid, data, 'SignalDimension', 1);
dipole = rap_music(head, grid, data, 1);
assert(norm(info.refinedPositions(1, :)) < 0.054 && norm(dipole.position) < 0.054, ...
       'refinement left the innermost shell');
assert(norm(dipole.position - truth) < 0.002, 'inner-shell dipole %.2f mm off', ...
       1e3 * norm(dipole.position - truth));

% A source beyond the scanning head's innermost shell (data from a head
% whose brain reaches 0.9 of the radius, scanned with one whose brain ends
% at 0.8): the refined dipole stops at the shell, and its uncertainty is
% still computed there (a derivative step past the shell has no lead
% field).
wide = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09, 'Radii', [0.9 0.95 1], ...
                   'Conductivities', [0.33 0.0066 0.33]);
narrow = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09, 'Radii', [0.8 0.9 1], ...
                     'Conductivities', [0.33 0.0066 0.33]);
truth = [0.01 0.03 0.072];
L = lead_field(wide, truth, 'Reference', 'none');
randn('state', 4);
signal = L * [0.2; 0.3; 0.9] * randn(1, 300);
data = signal + 0.03 * std(signal(:)) * randn(size(signal));
dipole = rap_music(narrow, source_grid(narrow, 0.006), data, 1);
assert(norm(dipole.position) < 0.072 && norm(dipole.position) > 0.066, ...
       'beyond the shell: refined to %.2f mm from the centre', 1e3 * norm(dipole.position));
assert(isequal(size(dipole.positionCovariance), [3 3]), 'beyond the shell: covariance');

% A matrix source has no lead fields between the grid points.
c = refine_case(2, 2, 64, 0.008, 20, 'sphere');
L = lead_field(c.head, c.grid);
[~, ~, info] = music_scan(L, c.grid, c.data);
assert(isequal(size(info.refinedPositions), [0 3]), 'matrix source: no refinement');
[p, o, v] = refine_peaks(c.head, c.grid, c.data, []);
assert(isequal(size(p), [0 3]) && isequal(size(o), [0 3]) && isequal(size(v), [0 1]), 'no rows');
nPoints = rows(c.grid);
bad = {@() music_scan(L, c.grid, c.data, 'Refine', true),              'music_scan:badOption';
       @() music_scan(c.head, c.grid, c.data, 'Refine', 'yes'),        'music_scan:badOption';
       @() refine_peaks(L, c.grid, c.data, 1),                          'refine_peaks:badInput';
       @() refine_peaks(c.head, c.grid, c.data, 0),                     'refine_peaks:badIndex';
       @() refine_peaks(c.head, c.grid, c.data, nPoints + 1),           'refine_peaks:badIndex';
       @() refine_peaks(c.head, c.grid, c.data, 1.5),                   'refine_peaks:badIndex';
       @() refine_peaks(c.head, c.grid, c.data, [1 2; 3 4]),            'refine_peaks:badShape';
       @() refine_peaks(c.head, c.grid, c.data, 1, 'Refine', true),     'refine_peaks:badOption';
       @() refine_peaks(c.head, c.grid, c.data),                        'refine_peaks:inputCount'};
for k = 1:rows(bad)
  expect_error(bad{k, 1}, ['eegscan:' bad{k, 2}]);
end
disp('test_music_scan_refine passed');
