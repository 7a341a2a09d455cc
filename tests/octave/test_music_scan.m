% music_scan against the grid scans it shares its numbers with, and what the
% reference, the whitening and the subspace options do to its map.

folder = tempname(); mkdir(folder);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));

% With 'Reference' 'none', 'Demean' false, no whitening and 'Epsilon' given,
% V1 and V2 are tressin's (from pemrick's lead fields) and sardovan's (from
% karvelo's store) bit for bit: sensors, threshold. (tressin's EPSILON above
% 1, no noise vector and V1 Inf, music_scan refuses.)
cases = {32, 0.9; 17, 0.999; 32, 0.5};
for c = 1:rows(cases)
  f = scan_fixture(cases{c, 1});
  f.EPSILON = cases{c, 2};
  store = fullfile(folder, sprintf('store%d.bin', c));
  args = f.args(store);
  args{8} = f.EPSILON;
  evalc('karvelo(args{:})');
  [~, T1, T2] = evalc('tressin(args{:})');
  [~, S1, S2] = evalc('sardovan(args{:})');
  [~, L] = evalc('pemrick(f.R'', f.CoG'')');
  [text, M1, M2] = evalc('music_scan(L, f.R'', f.v, ''Reference'', ''none'', ''Epsilon'', f.EPSILON, ''Demean'', false)');
  assert(isempty(text), 'music_scan printed [%s]', text);
  assert(isequal(M1, T1) && isequal(M2, T2), 'case %d: matrix source differs from tressin', c);
  [D1, D2] = music_scan(store, f.R', f.v, 'Reference', 'none', 'Epsilon', f.EPSILON, ...
                        'Demean', false);
  assert(isequal(D1, S1) && isequal(D2, S2), 'case %d: store source differs from sardovan', c);
end

% A sphere head fitted with the centre and radius of the grid scans on their
% electrodes: the same map to 1e-9. The electrodes' projection onto the
% sphere rounds their last bits; V1 = 1/mu magnifies that by V1 itself, so
% the data carry noise at 1 % here (V1 near 1e4 at the source).
f = scan_fixture(32);
randn('state', 5);
f.v = f.v + 0.01 * max(abs(f.v(:))) * randn(size(f.v));
args = f.args('');
args{7} = f.v;
[~, T1, T2] = evalc('tressin(args{:})');
head = sphere_head(f.CoG', 'Centre', [0 0 0], 'Radius', 0.09);
[H1, H2] = music_scan(head, f.R', f.v, 'Reference', 'none', 'Epsilon', f.EPSILON, 'Demean', false);
assert(max(abs(H1 - T1) ./ abs(T1)) < 1e-9 && max(abs(H2 - T2) ./ abs(T2)) < 1e-9, ...
       'sphere head against tressin: %g, %g', max(abs(H1 - T1) ./ abs(T1)), max(abs(H2 - T2) ./ abs(T2)));

% The reference the data were recorded with does not matter: raw and
% electrode-5-referenced data give one map under the default average
% reference, from the matrix and from the store alike.
f = scan_fixture(32);
[~, L] = evalc('pemrick(f.R'', f.CoG'')');
store = fullfile(folder, 'store1.bin');
[A1, A2, info] = music_scan(L, f.R', f.v);
[B1, B2] = music_scan(L, f.R', f.v - f.v(5, :));
[C1, C2] = music_scan(store, f.R', f.v - mean(f.v, 1));
expect_close(B1, A1, 9, 'V1, electrode-referenced data');
expect_close(C1, A1, 9, 'V1 from the store, average-referenced data');
expect_close([B2 C2], [A2 A2], 9, 'V2 under a change of recording reference');

% The map peaks at the source with the source's orientation.
moment = [0.3; -0.5; 0.8] / norm([0.3; -0.5; 0.8]);
assert(info.peaks(1) == f.source, 'first peak at %d, the source is %d', info.peaks(1), f.source);
[~, top] = max(A1);
assert(top == info.peaks(1), 'the first peak is not the largest V1');
assert(acosd(abs(info.orientation(f.source, :) * moment)) < 1, 'orientation at the source');
assert(all(abs(sqrt(sum(info.orientation .^ 2, 2)) - 1) < 1e-12), 'orientations are unit vectors');
assert(issorted(-A1(info.peaks)), 'peaks largest first');
assert(isequal(grid_peaks(f.R', A1), info.peaks(:)), 'grid_peaks and info.peaks differ');

% info: 31 working dimensions under the average reference; the signal
% dimension is the first whose cumulative share reaches the default 0.999.
assert(numel(info.eigenvalues) == 31 && issorted(-info.eigenvalues), 'eigenvalues');
shares = cumsum(info.shares);
k = info.signalDimension;
assert(abs(shares(end) - 1) < 1e-12 && shares(k) >= 0.999 && (k == 1 || shares(k - 1) < 0.999), ...
       'signal dimension %d against the shares', k);
[~, ~, info3] = music_scan(L, f.R', f.v, 'SignalDimension', 3);
assert(info3.signalDimension == 3, 'SignalDimension');

% Whitening with a multiple of the identity changes nothing under the
% average reference; whitened, the electrode reference gives the same map
% (the electrode-referenced noise is correlated, and whitening undoes that),
% whether the covariance is of raw or of referenced noise.
W1 = music_scan(L, f.R', f.v, 'NoiseCovariance', 4e-6 * eye(32));
expect_close(W1, A1, 9, 'V1 whitened by a multiple of the identity');
E1 = music_scan(L, f.R', f.v, 'Reference', 7, 'NoiseCovariance', eye(32));
F1 = music_scan(L, f.R', f.v, 'Reference', 7, 'NoiseCovariance', eye(32) - 1 / 32);
expect_close([E1 F1], [A1 A1], 9, 'whitened maps under an electrode reference');

% Coloured noise: a noise pattern across the cap stronger than the source
% takes the signal subspace of the plain scan; whitened by the noise
% covariance, the scan finds the source again.
randn('state', 3);
pattern = randn(32, 1);
scale = 3 * max(abs(f.v(:))) / norm(pattern);
white = 1e-3 * max(abs(f.v(:)));
noisy = f.v + scale * pattern * randn(1, 40) + white * randn(32, 40);
C = scale ^ 2 * (pattern * pattern') + white ^ 2 * eye(32);
[~, ~, plain] = music_scan(L, f.R', noisy, 'SignalDimension', 1);
[~, ~, whitened] = music_scan(L, f.R', noisy, 'SignalDimension', 1, 'NoiseCovariance', C);
assert(plain.peaks(1) ~= f.source, 'the plain scan found the source through the noise');
assert(whitened.peaks(1) == f.source, 'whitened scan peaks at %d, the source is %d', ...
       whitened.peaks(1), f.source);

% One output: V1 alone; help text with call form, identifiers and example.
V = music_scan(L, f.R', f.v);
assert(isequal(V, A1), 'one output');
for name = {'music_scan', 'rap_music'}
  text = evalc(['help ' name{1}]);
  assert(~isempty(strfind(text, [name{1} '('])) && ~isempty(strfind(text, ['eegscan:' name{1} ':'])) ...
         && ~isempty(strfind(text, 'Example')), 'help %s', name{1});
end
disp('test_music_scan passed');
