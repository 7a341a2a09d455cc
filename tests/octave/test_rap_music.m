% Recorded EEG simulated on a 64-electrode cap (recorded_fixture: head frame
% 40 mm below the sphere centre, electrode radii jittered, 10 dB SNR, time
% courses correlated 0.5): music_scan's first peaks and rap_music's dipoles
% on the grid point nearest each dipole or a neighbour, orientations within
% 10 degrees, moment amplitudes within 10 %, for each source of the lead
% fields (a matrix, a store, a sphere head fitted to the electrodes, a BEM
% head with data simulated by its own lead field), each data reference and
% each method. An electrode reference makes the white
% electrode noise correlated (every channel shares the reference's noise):
% where that hurts (seed 7), the noise covariance of the raw electrodes
% undoes it.

% The BEM meshes come from icosphere (mex/icosphere.m), as the BEM demo's do.
folder = tempname(); mkdir(folder);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));

%        seed  dipoles  data reference  scan options                  source
cases = {1,    2,       'average',      {},                           'matrix';
         1,    3,       'average',      {},                           'matrix';
         3,    3,       10,             {},                           'matrix';
         3,    2,       10,             {'Reference', 10},            'store';
         4,    3,       'none',         {'Method', 'trap'},           'matrix';
         6,    3,       'average',      {'Method', 'trap', 'Reference', 1}, 'store';
         5,    2,       'average',      {},                           'sphere';
         7,    3,       10,             {'Reference', 10, 'NoiseCovariance', eye(64)}, 'sphere';
         8,    3,       'average',      {'Method', 'trap'},           'sphere';
         1,    3,       'average',      {},                           'bem';
         9,    2,       12,             {'Method', 'trap'},           'bem'};
if exist('bem_head', 'file') ~= 3
  disp('test_rap_music: bem_head is not built here, the BEM cases are skipped');
  cases(strcmp(cases(:, 5), 'bem'), :) = [];
end
for c = 1:rows(cases)
  [seed, nDipoles, dataReference, options, kind] = cases{c, :};
  f = recorded_fixture(seed, nDipoles, dataReference);
  [source, f] = recorded_source(kind, f, dataReference, fullfile(folder, sprintf('case%d.bin', c)));
  what = sprintf('case %d (seed %d, %d dipoles, %s)', c, seed, nDipoles, kind);

  % music_scan takes no 'Method'.
  scanOptions = options;
  at = find(strcmpi(scanOptions(1:2:end), 'Method'));
  if ~isempty(at), scanOptions(2 * at - 1:2 * at) = []; end
  [V1, ~, info] = music_scan(source, f.grid, f.data, scanOptions{:});
  assert(info.signalDimension == nDipoles, '%s: signal dimension %d', what, info.signalDimension);
  dipoles = rap_music(source, f.grid, f.data, nDipoles, options{:});
  assert(numel(dipoles) == nDipoles, '%s: dipole count', what);

  neighbour = sqrt(3) * f.spacing * 1.001;
  found = reshape([dipoles.position], 3, [])';
  peaks = f.grid(info.peaks(1:nDipoles), :);
  for j = 1:nDipoles
    nearest = f.grid(f.nearest(j), :);
    assert(min(sqrt(sum((peaks - nearest) .^ 2, 2))) <= neighbour, ...
           '%s: no music_scan peak near dipole %d', what, j);
    [distance, k] = min(sqrt(sum((found - nearest) .^ 2, 2)));
    assert(distance <= neighbour, '%s: no rap_music dipole near dipole %d', what, j);
    d = dipoles(k);
    assert(acosd(min(1, abs(d.orientation * f.orientation(j, :)'))) < 10, ...
           '%s: orientation of dipole %d', what, j);
    assert(acosd(min(1, abs(info.orientation(d.gridIndex, :) * f.orientation(j, :)'))) < 10, ...
           '%s: music_scan orientation at dipole %d', what, j);
    % The moments fit the data centred over time ('Demean'), so they
    % follow the centred truth.
    truth = f.moment(j, :) - mean(f.moment(j, :));
    amplitude = norm(d.moment) / norm(truth);
    assert(abs(amplitude - 1) < 0.1, '%s: moment amplitude of dipole %d is %.3f of the truth', ...
           what, j, amplitude);
    assert(d.moment * truth' * sign(d.orientation * f.orientation(j, :)') > 0, ...
           '%s: the moment of dipole %d has the wrong sign', what, j);
  end
  % The fields of every dipole: unit orientation, the referenced lead field of
  % that orientation, one explained variance for all (10 dB: about 0.9 of
  % average-referenced data, more where the reference electrode carries signal).
  for k = 1:nDipoles
    d = dipoles(k);
    % A head source refines the dipole from its grid point (test_rap_music_refine).
    if any(strcmp(kind, {'matrix', 'store'}))
      assert(d.gridIndex >= 1 && isequal(d.position, f.grid(d.gridIndex, :)), '%s: position', what);
    else
      assert(norm(d.position - f.grid(d.gridIndex, :)) <= 1.5 * f.spacing, '%s: position', what);
    end
    assert(abs(norm(d.orientation) - 1) < 1e-12 && d.correlation > 0.5 && d.correlation <= 1 + 1e-12, ...
           '%s: orientation or correlation of dipole %d', what, k);
    assert(isequal(size(d.leadField), [64 1]) && isequal(size(d.moment), [1 300]), '%s: sizes', what);
    assert(abs(d.explainedVariance - dipoles(1).explainedVariance) == 0 && ...
           d.explainedVariance > 0.85 && d.explainedVariance < 0.99, '%s: explained variance', what);
  end
end

% The lead field of a dipole is the lead-field matrix's columns of its grid
% point times its orientation, with the reference applied.
f = recorded_fixture(2, 2, 'none');
dipoles = rap_music(f.L, f.grid, f.data, 2, 'Reference', 5);
for k = 1:2
  columns = f.L(:, 3 * dipoles(k).gridIndex - 2:3 * dipoles(k).gridIndex);
  expected = columns * dipoles(k).orientation';
  expect_close(dipoles(k).leadField, expected - expected(5), 12, 'lead field of a dipole');
end
% The moments are the joint least-squares fit to the referenced data centred
% over time: the residual is orthogonal to every dipole's referenced lead
% field.
A = [dipoles.leadField];
M = vertcat(dipoles.moment);
Y = f.data - f.data(5, :);
Y = Y - mean(Y, 2);
assert(norm(A' * (Y - A * M)) < 1e-8 * norm(A' * Y), 'least-squares moments');
assert(abs(dipoles(1).explainedVariance - (1 - norm(Y - A * M, 'fro') ^ 2 / norm(Y, 'fro') ^ 2)) < 1e-12, ...
       'explained variance');
disp('test_rap_music passed');
