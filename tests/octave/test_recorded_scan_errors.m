% Every bad call of music_scan and rap_music raises its identifier, names
% what was expected, and leaves no file behind.

folder = tempname(); mkdir(folder);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
f = scan_fixture(8);
grid = f.R';
[~, L] = evalc('pemrick(grid, f.CoG'')');
v = f.v;
store = fullfile(folder, 'store.bin');
evalc('write_store_of(L, store)');
short = fullfile(folder, 'short.bin');
evalc('write_store_of(L(:, 1:30), short)');
% A store whose 5th record holds NaN (written by hand: the store's layout is
% 3 nE + 12 doubles per point).
broken = fullfile(folder, 'broken.bin');
copyfile(store, broken);
fid = fopen(broken, 'r+');
fseek(fid, 4 * (3 * 8 + 12) * 8, 'bof');
fwrite(fid, NaN(3 * 8 + 12, 1), 'double', 0, 'ieee-le');
fclose(fid);
before = dir(folder);

%       arguments                                               kind         message part
bad = {{L, grid},                                               'inputCount', 'at least 3 inputs';
       {L, grid', v},                                           'badShape',   'n x 3, one point per row; it is 3 x 100 (transpose it)';
       {L, grid, v'},                                           'badShape',   '8 rows, one per electrode, one column per sample); they are 40 x 8 (transpose them)';
       {L', grid, v},                                           'badShape',   'nElectrodes x 3*nPoints (300 columns';
       {L(:, 1:end - 1), grid, v},                              'badShape',   '300 columns';
       {L, grid, v, 'NoiseCovariance', eye(7)},                 'badShape',   '8 x 8';
       {single(L), grid, v},                                    'badInput',   'real, full double';
       {L, grid, v * NaN},                                      'badInput',   'NaN or Inf';
       {L, [grid(1:end - 1, :); NaN 0 0], v},                   'badInput',   'NaN or Inf';
       {L(1:3, :), grid, v(1:3, :)},                            'badInput',   'at least 4 electrodes';
       {L, grid, 0 * v},                                        'badInput',   'no energy';
       {L, grid, v, 'NoiseCovariance', magic(8)},               'badInput',   'not symmetric';
       {L, grid, v, 'NoiseCovariance', -eye(8)},                'badInput',   'no positive eigenvalue';
       {L, grid, v, 'NoiseCovariance', diag([1 1 1 -1 1 1 1 1])}, 'badInput', 'not positive semidefinite';
       {L, grid, v, 'NoiseCovariance', ones(8)},                'badInput',   'leaves 0 dimensions';
       {L, grid, v, 'Reference'},                               'badOption',  'needs a value';
       {L, grid, v, 'Colour', 1},                               'badOption',  'unknown option ''Colour''';
       {L, grid, v, 3, 1},                                      'badOption',  'must be an option name';
       {L, grid, v, 'Reference', 9},                            'badIndex',   'whole number from 1 to 8, not 9';
       {L, grid, v, 'Reference', 2.5},                          'badIndex',   'whole number from 1 to 8';
       {L, grid, v, 'Reference', 'left'},                       'badOption',  '''average'', ''none''';
       {L, grid, v, 'Reference', [1 2]},                        'badOption',  'electrode number from 1 to 8';
       {L, grid, v, 'SignalDimension', 1.5},                    'badOption',  'positive whole number';
       {L, grid, v, 'SignalDimension', 7},                      'badOption',  'leaves no noise vector';
       {L, grid, v, 'Epsilon', NaN},                            'badOption',  'real number';
       {L, grid, v, 'Epsilon', 0.9, 'SignalDimension', 2},      'badOption',  'not both';
       {L, grid, v, 'Method', 'trap'},                          'badOption',  'unknown option ''Method''';
       {fullfile(folder, 'none.bin'), grid, v},                 'file',       'no such file';
       {short, grid, v},                                        'store',      'does not fit';
       {store, grid, v(1:7, :)},                                'store',      'does not fit';
       {broken, grid, v},                                       'numeric',    'SVDCMP'};
for k = 1:rows(bad)
  args = bad{k, 1};
  expect_error(@() music_scan(args{:}), ['eegscan:music_scan:' bad{k, 2}]);
  try
    music_scan(args{:});
  catch err
    assert(~isempty(strfind(err.message, bad{k, 3})), 'case %d: message [%s] lacks [%s]', ...
           k, err.message, bad{k, 3});
  end
end
expect_error(@() call_with_outputs(4, @music_scan, L, grid, v), 'eegscan:music_scan:outputCount');
% Read as stored (no reference), the broken record gives NaN at its point
% only, as sardovan does; rebuilt for the reference, its SVD fails.
V1 = music_scan(broken, grid, v, 'Reference', 'none', 'Epsilon', 0.9);
assert(isnan(V1(5)) && ~any(isnan(V1([1:4 6:end]))), 'NaN record');

% rap_music: its own arguments, then a few of the shared ones.
rapBad = {{L, grid, v},                                  'inputCount';
          {L, grid, v, 0},                               'badInput';
          {L, grid, v, [1 2]},                           'badInput';
          {L, grid, v, 2.5},                             'badInput';
          {L, grid, v, 2, 'Method', 'fast'},             'badOption';
          {L, grid, v, 3, 'SignalDimension', 2},         'badOption';
          {L, grid, v, 8},                               'badOption';
          {L, grid', v, 2},                              'badShape';
          {L, grid, v', 2},                              'badShape';
          {short, grid, v, 1},                           'store'};
for k = 1:rows(rapBad)
  args = rapBad{k, 1};
  expect_error(@() rap_music(args{:}), ['eegscan:rap_music:' rapBad{k, 2}]);
end
expect_error(@() call_with_outputs(2, @rap_music, L, grid, v, 1), 'eegscan:rap_music:outputCount');

after = dir(folder);
assert(isequal({before.name}, {after.name}), 'a failed call left a file');
disp('test_recorded_scan_errors passed');
