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
