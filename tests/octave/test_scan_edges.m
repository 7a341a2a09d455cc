% music_scan, rap_music and lead_field at the numerical edges: data and
% noise covariances of any finite scale give the map of data near 1, and what
% has no answer is refused with its identifier and the reason.

folder = tempname(); mkdir(folder);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
f = scan_fixture(8);
grid = f.R';
[~, L] = evalc('pemrick(grid, f.CoG'')');
v = f.v / max(abs(f.v(:)));   % largest magnitude 1
nPoints = rows(grid);

% Scale: the map, the peaks, the dipoles and their correlations do not
% depend on the data's scale from 1e-200 to 1e200 (nor on the noise
% covariance's); moments and eigenvalues scale with the data. Data at
% 1e80 to 1e200 gave NaN in V1 before they were moved to a safe range.
[R1, R2, rinfo] = music_scan(L, grid, v);
rdip = rap_music(L, grid, v, 1);
for scale = [1e-200 1e-100 1e-80 1e-30 1e30 1e80 1e100 1e200]
  [S1, S2, info] = music_scan(L, grid, scale * v);
  what = sprintf('data times %g', scale);
  assert(all(isfinite([S1; S2])), '%s: V1 or V2 not finite', what);
  expect_close(S1, R1, 9, ['V1, ' what]);
  expect_close(S2, R2, 9, ['V2, ' what]);
  assert(isequal(info.peaks, rinfo.peaks), '%s: other peaks', what);
  assert(info.signalDimension == rinfo.signalDimension, '%s: other signal dimension', what);
  expect_close(info.shares, rinfo.shares, 9, ['shares, ' what]);
  if scale >= 1e-100 && scale <= 1e100   % beyond, the squared unit leaves the doubles
    expect_close(info.eigenvalues, scale ^ 2 * rinfo.eigenvalues, 9, ['eigenvalues, ' what]);
  end
  dip = rap_music(L, grid, scale * v, 1);
  assert(dip.gridIndex == rdip.gridIndex, '%s: rap_music moved the dipole', what);
  expect_close(dip.correlation, rdip.correlation, 9, ['correlation, ' what]);
  expect_close(dip.explainedVariance, rdip.explainedVariance, 9, ['explained variance, ' what]);
  expect_close(dip.moment / scale, rdip.moment, 9, ['moment, ' what]);
end
W1 = music_scan(L, grid, v, 'NoiseCovariance', eye(8));
for scale = [1e-300 1e-200 1e200 1e300]
  [S1, S2] = music_scan(L, grid, v, 'NoiseCovariance', scale * eye(8));
  expect_close(S1, W1, 9, sprintf('V1, NoiseCovariance %g eye', scale));
  dip = rap_music(L, grid, 1e-150 * v, 1, 'NoiseCovariance', scale * eye(8));
  assert(all(isfinite(dip.moment)), 'rap_music moment, NoiseCovariance %g eye', scale);
end

% A point without lead field has no sensitivity: V1 = V2 = 0 and no
% orientation there, every other point as before.
Lz = L;
Lz(:, 3 * 5 - 2:3 * 5) = 0;
[Z1, Z2, zinfo] = music_scan(Lz, grid, v);
assert(Z1(5) == 0 && Z2(5) == 0 && isequal(zinfo.orientation(5, :), [0 0 0]), 'zero lead field');
expect_close(Z1([1:4 6:end]), R1([1:4 6:end]), 12, 'V1 beside a zero lead field');
for tiny = [1e-200 1e200]   % a point's own scale does not matter either
  Lt = L;
  Lt(:, 3 * 5 - 2:3 * 5) = tiny * L(:, 3 * 5 - 2:3 * 5);
  [T1, T2] = music_scan(Lt, grid, v);
  expect_close([T1(5) T2(5)], [R1(5) R2(5)], 9, sprintf('a point''s lead field times %g', tiny));
end
dip = rap_music(Lz, grid, v, 1);
assert(dip.gridIndex == rdip.gridIndex, 'rap_music beside a zero lead field');

% Centring: a constant offset on one channel, 100 times the signal, hides
% the source from a scan about zero; 'Demean' (the default) removes it.
offset = v;
offset(3, :) = offset(3, :) + 100;
[~, ~, dinfo] = music_scan(L, grid, offset);
assert(dinfo.peaks(1) == f.source, 'centred: first peak %d, source %d', dinfo.peaks(1), f.source);
[~, ~, ninfo] = music_scan(L, grid, offset, 'Demean', false);
assert(ninfo.peaks(1) ~= f.source, 'the offset no longer misleads a scan about zero');
dip = rap_music(L, grid, offset, 1);
assert(dip.gridIndex == f.source, 'rap_music, centred: point %d', dip.gridIndex);
assert(abs(mean(dip.moment)) < 1e-12 * max(abs(dip.moment)), 'the moments fit the centred data');

% Stores: one with more points than the grid, and one of 32 electrodes read
% with 8-electrode data (a record of 32 electrodes is the size of 3 of 8, so
% 25 points of it pass for 75 points of 8 by size, split at the wrong bytes).
long = fullfile(folder, 'long.bin');
evalc('write_store_of([L L L], long)');
f32 = scan_fixture(32);
[~, L32] = evalc('pemrick(grid(1:25, :), f32.CoG'')');
wide = fullfile(folder, 'wide.bin');
evalc('write_store_of(L32, wide)');
assert(exist(long, 'file') && exist(wide, 'file'));

% Each case: the call, then the identifier's kind and part of the message,
% or [] and a check of the answer.
near = @(p) f.CoG(:, 1)' * p;   % a point on the line to electrode 1, p radii out
head = sphere_head(f.CoG', 'Centre', [0 0 0]);
cases = {
  @() music_scan(L, grid, v, 'Epsilon', 1),                     'badOption', 'must be below 1';
  @() music_scan(L, grid, v, 'Epsilon', 1.5),                   'badOption', 'no noise vector';
  @() rap_music(L, grid, v, 1, 'Epsilon', 1),                   'badOption', 'must be below 1';
  @() music_scan(L, grid, v, 'Demean', 'yes'),                  'badOption', 'true or false';
  @() music_scan(L, grid, repmat(v(1, :), 8, 1)),               'badInput',  'no signal is left after the reference';
  @() rap_music(L, grid, repmat(v(1, :), 8, 1), 1),             'badInput',  'no signal is left after the reference';
  @() music_scan(L, grid, repmat(v(1, :), 8, 1), 'Reference', 4), 'badInput', 'no signal is left after the reference';
  @() music_scan(L, grid, repmat((1:8)', 1, 40)),               'badInput',  'constant over time';
  @() music_scan(0 * L, grid, v),                               'badInput',  'lead-field matrix is zero';
  @() rap_music(0 * L, grid, v, 1),                             'badInput',  'lead-field matrix is zero';
  @() music_scan(ones(size(L)), grid, v),                       'badInput',  'zero at every grid point';
  @() rap_music(ones(size(L)), grid, v, 1),                     'badInput',  'zero at every grid point';
  @() music_scan(long, grid, v),                                'store',     'holds 300 records';
  @() music_scan(wide, grid(1:75, :), v),                       'store',     'not a lead-field decomposition';
  @() rap_music(wide, grid(1:75, :), v, 1, 'Reference', 'none'), 'store',    'not a lead-field decomposition';
  @() music_scan(head, [grid; near(1.2)], v),                   'badInput',  'outside the head';
  @() lead_field(head, near(1.2)),                              'badInput',  'point 1 is outside the head: 1.2 radii';
  @() lead_field(head, [grid; near(100)]),                      'badInput',  'point 101 is outside the head: 100 radii';
  @() lead_field(head, near(1.01)),                             'badInput',  'outside the head';
  @() lead_field(head, near(0.95)),                             [], @(out) all(isfinite(out(:)));
  @() music_scan(L, grid, v, 'Demean', false, 'Reference', 'none'), [], @(out) all(isfinite(out));
  @() music_scan(L, grid, zeros(8, 40) + 5, 'Demean', false, 'Reference', 'none'), [], @(out) all(isfinite(out));
};
for k = 1:rows(cases)
  [call, kind, expected] = cases{k, :};
  if isempty(kind)
    out = call();
    assert(expected(out), 'case %d: wrong answer', k);
    continue;
  end
  try
    call();
    error('test:noError', 'case %d: no error', k);
  catch err
    name = regexp(func2str(call), '^@\(\)\s*(\w+)', 'tokens', 'once'){1};
    assert(strcmp(err.identifier, ['eegscan:' name ':' kind]), ...
           'case %d: identifier %s (%s)', k, err.identifier, err.message);
    assert(~isempty(strfind(err.message, expected)), 'case %d: message [%s] lacks [%s]', ...
           k, err.message, expected);
  end
end

