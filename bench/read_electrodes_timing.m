function read_electrodes_timing(sizes)
  % read_electrodes_timing(sizes): reads .sfp files of about sizes(k) MB
  % each (label x y z per line, about 32 bytes per electrode) with the
  % read_electrodes first on the path, and prints the time per file and per
  % electrode; linear time shows as a constant time per electrode. E.g.
  %   octave-cli --eval "addpath('build/mex'); addpath('bench'); read_electrodes_timing([0.25 1 4 15])"
  % For an earlier read_electrodes, put its folder first on the path.
  if nargin < 1
    sizes = [0.25 1 4 15];
  end
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() confirm_and_remove(folder));
  rand('twister', 5);
  printf('%8s %10s %10s %10s %12s\n', 'MB', 'electrodes', 'wall s', 'cpu s', 'us/electrode');
  for k = 1:numel(sizes)
    n = round(sizes(k) * 2^20 / 32);
    fileName = fullfile(folder, sprintf('cap%d.sfp', k));
    points = [90 * (rand(n, 2) - 0.5), 90 * rand(n, 1)];
    fid = fopen(fileName, 'w');
    fprintf(fid, '%s\n', strjoin(arrayfun(@(j) sprintf('E%d %.4f %.4f %.4f', j, points(j, :)), ...
                                          1:n, 'UniformOutput', false), "\n"));
    fclose(fid);
    info = dir(fileName);
    start = cputime();
    tic;
    [positions, labels, unit] = read_electrodes(fileName);
    wall = toc;
    cpu = cputime() - start;
    assert(size(positions, 1) == n && numel(labels) == n, 'read %d of %d electrodes', size(positions, 1), n);
    printf('%8.2f %10d %10.2f %10.2f %12.2f\n', info.bytes / 2^20, n, wall, cpu, 1e6 * cpu / n);
  end
end

function confirm_and_remove(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
