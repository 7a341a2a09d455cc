% An error carries the identifier of the function the user called, wherever
% it was raised: a check deep in an argument reader that several gateways
% share (mex/points_argument, mex/head_argument) or a check of the numerical
% core (the working space, the store reader). Each row: where the error is
% raised, its kind and message, and the calls that reach it; every call must
% end with eegscan:<its function>:<kind> and that same message.
f = scan_fixture(8);                 % CoG 3 x 8, R 3 x 100, v 8 x 40
grid = f.R';
[~, L] = evalc('pemrick(grid, f.CoG'')');
v = f.v;
head = sphere_head(f.CoG');
noHead = struct('kind', 'sphere');
missing = [tempname() '.bin'];

cases = {
  % raised in                      kind        message
  % calls: {function, arguments...}
  'points_argument (mex)',         'badShape', 'grid must be n x 3, one point per row; it is 3 x 100 (transpose it)', ...
  {{'lead_field', head, grid'}, {'grid_peaks', grid', ones(100, 1)}}
  'points_argument via read_grid', 'badShape', 'the grid must be n x 3, one point per row; it is 3 x 100 (transpose it)', ...
  {{'music_scan', L, grid', v}, {'rap_music', L, grid', v, 2}}
  'head_argument (mex)',           'badInput', 'head has no field ''centre'' (make it with sphere_head or bem_head)', ...
  {{'lead_field', noHead, grid}, {'source_grid', noHead, 0.01}, {'refine_peaks', noHead, grid, v, 1}}
  'working_space (core)',          'badInput', 'the noise covariance is zero', ...
  {{'music_scan', L, grid, v, 'NoiseCovariance', zeros(8)}, ...
   {'rap_music', L, grid, v, 2, 'NoiseCovariance', zeros(8)}, ...
   {'refine_peaks', head, grid, v, 1, 'NoiseCovariance', zeros(8)}}
  'store reader (core)',           'file',     ['cannot open the store ''' missing ''': no such file'], ...
  {{'music_scan', missing, grid, v}, {'rap_music', missing, grid, v, 1}, ...
   [{'sardovan'} f.args(missing)]}
};
for k = 1:rows(cases)
  [where, kind, message, calls] = cases{k, :};
  for c = 1:numel(calls)
    name = calls{c}{1};
    args = calls{c}(2:end);
    try
      feval(name, args{:});
      error('test:noError', '%s (%s): %s returned', where, kind, name);
    catch err
      expected = ['eegscan:' name ':' kind];
      assert(strcmp(err.identifier, expected), '%s: %s ended with %s, not %s: %s', ...
             where, name, err.identifier, expected, err.message);
      assert(strcmp(err.message, [name ': ' message]), '%s: %s said [%s]', ...
             where, name, err.message);
    end
  end
end
disp('test_error_identifiers passed');
