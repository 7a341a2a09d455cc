% Arrays whose shape makes a swap certain end with eegscan:<fn>:badShape and
% a message naming the expected shape, before anything is printed or
% written; every shape the functions define a reading for still works and
% gives the result of the usual shape.
folder = tempname(); mkdir(folder);
cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
f = scan_fixture(8);                 % CoG 3 x 8, R 3 x 100, v 8 x 40
store = fullfile(folder, 'store.bin');
evalc('karvelo(f.args(store){:})');
sensors = f.CoG';                    % 8 x 3
sources = f.R(:, 1:5)';              % 5 x 3
bem.CoG = [f.CoG(:, 1:7)];           % 3 x 7 centroids of 2 + 3 + 2 triangles
bem.B = eye(7) + 0.01 * reshape(1:49, 7, 7);
bem.B3 = [1 0.1; 0.2 1];
bem.args = {[0 0 0.02], [1 3 5], bem.CoG, [2 3 2], bem.B, bem.B3};

% {functions, argument position, bad value, expected message}
scans = {'karvelo', 'oblindra', 'tressin'};
all4 = [scans {'sardovan'}];
data = {'tressin', 'sardovan'};
bad = {
  scans,      2, f.CoG',            'CoG must be 3 x n (one point per column), but it is 8 x 3: pass its transpose'
  all4,       6, f.R',              'R must be 3 x n (one point per column), but it is 100 x 3: pass its transpose'
  data,       7, f.v',              'v must be nSensors x nSamples (8 rows, one per sensor), but it is 40 x 8: pass its transpose'
  data,       7, f.v(:, 1:2)',      'v must be nSensors x nSamples (8 rows, one per sensor), but it is 2 x 8: pass its transpose'
  {'pemrick'}, 1, sources',         'argument1 (the source points) must be n x 3 (one point per row), but it is 3 x 5: pass its transpose'
  {'pemrick'}, 2, sensors',         'argument2 (the sensor points) must be n x 3 (one point per row), but it is 3 x 8: pass its transpose'
  {'quillet', 'norveth'}, 3, bem.CoG', 'CoG must be 3 x n (one point per column), but it is 7 x 3: pass its transpose'
};
for k = 1:rows(bad)
  [names, position, value, message] = bad{k, :};
  for name = names
    if any(strcmp(name{1}, all4))
      call = f.args(store);
    elseif strcmp(name{1}, 'pemrick')
      call = {sources, sensors};
    else
      call = bem.args;
    end
    call{position} = value;
    fn = str2func(name{1});
    text = evalc('expect_error(@() fn(call{:}), [''eegscan:'' name{1} '':badShape''], message)');
    assert(isempty(text), '%s, row %d printed [%s]', name{1}, k, text);
  end
end

% Shapes with a defined reading: {function, position, value}, each giving
% the usual call's result (karvelo: the same store bytes).
flat = @(x) x(:)';
good = {
  'tressin',  2, flat(f.CoG)            % CoG as one row of x, y, z per site
  'tressin',  6, f.R(:)                 % R as one column
  'tressin',  7, f.v(:)                 % v as one column, sensor fastest
  'sardovan', 7, flat(f.v)              % v as one row
  'sardovan', 2, f.CoG'                 % sardovan reads no CoG
  'karvelo',  2, reshape(f.CoG, 6, 4)   % any 2-D array of the right values
  'pemrick',  1, sources(:)             % the block rule: x values, y values, z values
  'pemrick',  2, flat(sensors)
  'quillet',  3, bem.CoG(:)
};
for k = 1:rows(good)
  [name, position, value] = good{k, :};
  fn = str2func(name);
  if strcmp(name, 'pemrick')
    call = {sources, sensors};
  elseif strcmp(name, 'quillet')
    call = bem.args;
  elseif strcmp(name, 'karvelo')
    call = f.args(fullfile(folder, 'usual.bin'));
  else
    call = f.args(store);
  end
  [~, usual] = evalc('fn(call{:})');
  call{position} = value;
  if strcmp(name, 'karvelo')
    call{9} = fullfile(folder, 'other.bin');
  end
  [~, other] = evalc('fn(call{:})');
  if strcmp(name, 'karvelo')
    usual = fileread(fullfile(folder, 'usual.bin'));
    other = fileread(call{9});
  end
  assert(isequal(other, usual), 'row %d (%s): another result than the usual shape', k, name);
end
