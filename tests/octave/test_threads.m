function test_threads()
  % The number of threads: eegscan_threads sets and reports it, the default
  % follows the CPU affinity (taskset) and EEGSCAN_NUM_THREADS overrides it,
  % and every function gives the same bits on 1, 2 and 3 threads.
  original = eegscan_threads();
  restore = onCleanup(@() eegscan_threads(0));
  assert(original >= 1);

  % Set, report, go back to the default.
  assert(eegscan_threads(3) == original);
  assert(eegscan_threads() == 3 && strcmp(getenv('EEGSCAN_NUM_THREADS'), '3'));
  assert(eegscan_threads(0) == 3);
  assert(eegscan_threads() == original && isempty(getenv('EEGSCAN_NUM_THREADS')));
  bad = {-1, 1.5, NaN, Inf, 4097, [1 2], 'a', int32(2), single(2), 2i};
  for k = 1:numel(bad)
    expect_error(@() eegscan_threads(bad{k}), 'eegscan:eegscan_threads:badInput');
  end
  expect_error(@() eegscan_threads(1, 2), 'eegscan:eegscan_threads:usage');
  assert(eegscan_threads() == original, 'a refused n changed the count');

  % A fresh session: {environment, taskset cores, expected count}. The
  % affinity mask bounds the default; the variable overrides it.
  mexFolder = fileparts(which('eegscan_threads'));
  sessions = {'',                        '0', 1;
              'EEGSCAN_NUM_THREADS=3',   '0', 3;
              'EEGSCAN_NUM_THREADS=abc', '0', 1;
              'EEGSCAN_NUM_THREADS=0',   '0', 1};
  for k = 1:rows(sessions)
    [environment, cores, expected] = sessions{k, :};
    command = sprintf(['env %s taskset -c %s octave-cli --no-gui --norc --no-history ' ...
                       '--eval "crash_dumps_octave_core(false); addpath(''%s''); printf(''[%%d]'', eegscan_threads())" 2>/dev/null'], ...
                      environment, cores, mexFolder);
    [status, text] = system(command);
    count = sscanf(regexp(text, '\[\d+\]', 'match', 'once'), '[%d]');
    assert(status == 0 && isequal(count, expected), ...
           '%s taskset -c %s: expected %d threads, the session said %s', ...
           environment, cores, expected, text);
  end

  % The same bits for every count. Grids and meshes are large enough that
  % each count really splits the work.
  f = scan_fixture(48);
  rand('state', 3);
  R = 0.06 * (rand(3, 1000) - 0.5);
  folder = tempname(); mkdir(folder);
  removeFolder = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
  [V, F] = deal(cell(1, 3));
  for s = 1:3
    [V{s}, F{s}] = icosphere(2, 0.09 * (1.1 - 0.1 * s));
  end
  sources = 0.05 * (rand(200, 3) - 0.5);
  for n = 1:3
    eegscan_threads(n);
    store = fullfile(folder, sprintf('store%d.bin', n));
    args = {f.sIndex, f.CoG, [], [], [], R, f.v, f.EPSILON, store};
    r(n).karveloText = evalc('karvelo(args{:})');
    fid = fopen(store); r(n).store = fread(fid, Inf, 'uint8=>uint8'); fclose(fid);
    [r(n).tressinText, r(n).T1, r(n).T2] = evalc('tressin(args{:})');
    [~, r(n).S1, r(n).S2] = evalc('sardovan(args{:})');
    [~, r(n).L] = evalc('pemrick(sources, f.CoG'')');
    [r(n).B, r(n).B3] = bem_matrices('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3});
  end
  assert(numel(r(1).store) == columns(R) * (24 * 48 + 96));
  for n = 2:3
    for field = fieldnames(r)'
      assert(isequal(r(n).(field{1}), r(1).(field{1})), ...
             '%s differs between 1 and %d threads', field{1}, n);
    end
  end
  disp('test_threads passed');
end
