function test_store_paths()
  % Store paths as the gateways read them: a NUL character is refused by
  % karvelo, oblindra and sardovan (the host's copy of the text would stop
  % there and name another file), while tressin, which takes no file, still
  % ignores its fName. The writer's own refusals reach the caller as
  % eegscan:<function>:file and leave the older store as it was.
  folder = tempname(); mkdir(folder);
  cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
  f = scan_fixture(8);
  store = fullfile(folder, 'store.bin');
  evalc('karvelo(f.args(store){:})');
  fid = fopen(store); older = fread(fid, Inf, 'uint8=>uint8'); fclose(fid);

  cut = fullfile(folder, 'cut.bin');
  withNul = [cut char(0) 'x'];
  for name = {'karvelo', 'oblindra', 'sardovan'}
    call = f.args(withNul);
    expect_error(@() feval(name{1}, call{:}), ['eegscan:' name{1} ':file']);
  end
  assert(~exist(cut, 'file'), 'a path with a NUL wrote the file named by its first part');
  evalc('tressin(f.args(withNul){:})');

  % {what, path made in the folder}: refused by the writer.
  system(sprintf('chmod 0444 %s', store));
  system(sprintf('mkfifo %s', fullfile(folder, 'fifo')));
  refused = {'a write-protected store', store;
             'a FIFO', fullfile(folder, 'fifo')};
  for k = 1:rows(refused)
    call = f.args(refused{k, 2});
    try
      evalc('karvelo(call{:})');
      error('test:noError', '%s was replaced', refused{k, 1});
    catch err
      assert(strcmp(err.identifier, 'eegscan:karvelo:file'), '%s: %s', refused{k, 1}, err.identifier);
    end
  end
  fid = fopen(store); now = fread(fid, Inf, 'uint8=>uint8'); fclose(fid);
  assert(isequal(now, older), 'the write-protected store changed');
  listing = dir(folder);
  assert(numel(listing) == 4, 'files left in the folder: %s', strjoin({listing.name}, ' '));
  disp('test_store_paths passed');
end
