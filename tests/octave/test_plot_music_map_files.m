function test_plot_music_map_files()
  % plot_music_map's 'File' is written as the stores are: hostile names are
  % plain names (no shell runs: the commands they hold would create probe
  % files, and none appears), hostile targets are refused or, for a symbolic
  % link, its target replaced and the link kept; a full disk raises an error
  % and leaves the older figure; nothing hidden is left beside the figure or
  % in the temporary folder; the caller's random state is as it was.
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  % The injected commands would run in the working folder: make it ours.
  here = pwd();
  back = onCleanup(@() cd(here));
  cd(folder);

  [x, y, z] = ndgrid(-0.02:0.005:0.02);
  grid = [x(:) y(:) z(:)];
  values = 1 ./ (1e-3 + sum((grid - [0.005 0 0]) .^ 2, 2) / 1e-4);
  plot_to = @(name) close(plot_music_map(grid, values, 'File', name));
  % The figure is printed into a temporary folder: one of the test's own,
  % so that nothing another process makes there counts.
  scratch = fullfile(folder, 'scratch');
  mkdir(scratch);
  previousTmp = getenv('TMPDIR');
  setenv('TMPDIR', scratch);
  restoreTmp = onCleanup(@() setenv('TMPDIR', previousTmp));

  % The caller's random streams stay where they were.
  rand('state', 11); randn('state', 12);
  randState = rand('state'); randnState = randn('state');

  names = {
    'x$(touch PWNED1).png'        % command substitution
    'x`touch PWNED2`.png'         % backticks
    'x; touch PWNED3; .png'       % a command separator
    'x"; touch PWNED4; ".png'     % a double quote closing a quoted name
    'x''; touch PWNED5; ''.png'   % a single quote
    '|touch PWNED6'               % a pipe to a print driver
    'map[1].png'                  % a glob bracket
    '*.png'                       % a glob star
    'with  two spaces.png'
    '-r100.png'                   % reads like an option
    [repmat('a', 1, 246) '.png']  % 250 bytes, the most a name may have
    'Kopf_ü_λ.png'                % beyond ASCII (UTF-8 bytes)
  };
  for k = 1:numel(names)
    plot_to(names{k});
    assert(is_png(fullfile(folder, names{k})), 'no PNG at %s', names{k});
  end
  probes = dir(fullfile(folder, 'PWNED*'));
  assert(isempty(probes), 'a shell ran: %s', strjoin({probes.name}, ', '));
  listed = {dir(folder).name};
  listed = listed(~ismember(listed, {'.', '..'}));
  assert(isequal(sort(listed), sort([names; {'scratch'}]')), 'the folder holds: %s', strjoin(listed, ' | '));
  % The same name again replaces the figure.
  plot_to(names{1});
  assert(numel(dir(folder)) == numel(names) + 3, 'a second write left a file');

  % Hostile targets: refused, and left as they were; a link is followed.
  older = uint8('an older figure')';   % a column, as fread returns it
  targets = fullfile(folder, 'targets');
  mkdir(targets);
  write_bytes(fullfile(targets, 'real.png'), older);
  [~, message] = symlink('real.png', fullfile(targets, 'link.png'));
  assert(isempty(message), message);
  plot_to(fullfile(targets, 'link.png'));
  [linkInfo, ~] = lstat(fullfile(targets, 'link.png'));
  assert(S_ISLNK(linkInfo.mode), 'the link was replaced');
  assert(is_png(fullfile(targets, 'real.png')), 'the link''s target is not the figure');

  write_bytes(fullfile(targets, 'protected.png'), older);
  chmod_file(fullfile(targets, 'protected.png'), 292);   % 0444
  mkfifo(fullfile(targets, 'fifo.png'), 600);            % read as octal
  mkdir(fullfile(targets, 'folder.png'));
  refused = {'protected.png', 'fifo.png', 'folder.png'};
  if getuid() == 0 && system(sprintf('mknod %s c 1 3', fullfile(targets, 'device.png'))) == 0
    refused{end + 1} = 'device.png';
  else
    disp('test_plot_music_map_files: not root, no device node case');
  end
  for k = 1:numel(refused)
    target = fullfile(targets, refused{k});
    before = stat(target);
    expect_error(@() plot_to(target), 'eegscan:plot_music_map:file');
    after = stat(target);
    assert(after.mode == before.mode && after.size == before.size, '%s changed', refused{k});
  end
  assert(isequal(read_bytes(fullfile(targets, 'protected.png')), older), 'the protected file changed');
  assert(isempty(dir(fullfile(targets, 'folder.png', '*.png'))), 'a PNG went into the folder');
  listed = {dir(targets).name};
  assert(numel(listed) == 2 + 2 + numel(refused), 'left among the targets: %s', strjoin(listed, ' | '));

  % A full disk: a file system too small for the figure. The error shows,
  % and the older figure stays, with nothing beside it.
  disk = fullfile(folder, 'disk');
  mkdir(disk);
  if getuid() == 0 && system(sprintf('mount -t tmpfs -o size=16k tmpfs %s', disk)) == 0
    unmount = onCleanup(@() system(sprintf('umount %s', disk)));
    write_bytes(fullfile(disk, 'map.png'), older);
    expect_error(@() plot_to(fullfile(disk, 'map.png')), 'eegscan:plot_music_map:file');
    assert(isequal(read_bytes(fullfile(disk, 'map.png')), older), 'the older figure changed on a full disk');
    listed = {dir(disk).name};
    assert(numel(listed) == 3, 'left on the full disk: %s', strjoin(listed, ' | '));
    clear unmount;
  else
    disp('test_plot_music_map_files: cannot mount a small file system, no full-disk case');
  end

  assert(isequal(rand('state'), randState) && isequal(randn('state'), randnState), ...
         'plot_music_map moved the random streams');
  left = {dir(scratch).name};
  assert(numel(left) == 2, 'left in the temporary folder: %s', strjoin(left, ' | '));
  disp('test_plot_music_map_files passed');
end

function yes = is_png(name)
  bytes = read_bytes(name);
  yes = numel(bytes) > 1000 && isequal(bytes(1:8)', uint8([137 80 78 71 13 10 26 10]));
end

function bytes = read_bytes(name)
  fid = fopen(name, 'r');
  assert(fid >= 0, 'cannot open %s', name);
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
end

function write_bytes(name, bytes)
  fid = fopen(name, 'w');
  fwrite(fid, bytes);
  fclose(fid);
end

function chmod_file(name, mode)
  % Octave has no chmod; its stat mode is enough to check, so the shell
  % sets it (the name is the test's own).
  assert(system(sprintf('chmod %o ''%s''', mode, name)) == 0, 'chmod failed');
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  system(sprintf('chmod -R u+w ''%s''', folder));
  rmdir(folder, 's');
end
