function test_read_electrodes()
  % read_electrodes on one small fixture per format (the same five
  % electrodes on a sphere of 90 mm in each), the format told by content
  % when the extension says nothing, and malformed files from a table: each
  % must fail with the file error naming the file and the offending line.
  fixtures = fullfile(fileparts(mfilename('fullpath')), 'fixtures');
  labels = {'Fpz'; 'Cz'; 'T8'; 'Oz'; 'C3'};
  c = 63.6396;
  expected = [0 90 0; 0 0 90; 90 0 0; 0 -90 0; -c 0 c];
  onSphere = [0 1 0; 0 0 1; 1 0 0; 0 -1 0; -sqrt(0.5) 0 sqrt(0.5)];

  % file, unit, positions expected
  cases = {
    'sample_electrodes.tsv', 'mm', [expected; NaN NaN NaN]
    'sample.elc',            'mm', expected
    'sample.sfp',            '',   expected
    'sample.xyz',            '',   expected
    'sample.loc',            '',   onSphere
    'sample.csv',            '',   expected
  };
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  for k = 1:size(cases, 1)
    fileName = fullfile(fixtures, cases{k, 1});
    [positions, names, unit] = read_electrodes(fileName);
    want = cases{k, 3};
    wantLabels = labels;
    if size(want, 1) > numel(labels)
      wantLabels{end + 1, 1} = 'M1';   % the n/a row stays, with NaN coordinates
    end
    check(positions, names, want, wantLabels, cases{k, 1});
    assert(strcmp(unit, cases{k, 2}), '%s: unit ''%s'', expected ''%s''', cases{k, 1}, unit, cases{k, 2});

    % The same content under an extension that says nothing.
    copy = fullfile(folder, [strrep(cases{k, 1}, '.', '_') '.txt']);
    copyfile(fileName, copy);
    [positions, names] = read_electrodes(copy);
    check(positions, names, want, wantLabels, [cases{k, 1} ' read as .txt']);
  end
  copy = fullfile(folder, 'sample.locs');
  copyfile(fullfile(fixtures, 'sample.loc'), copy);
  [positions, names] = read_electrodes(copy);
  check(positions, names, onSphere, labels, 'sample.locs');
  % Without its sidecar a BIDS file does not say its unit.
  copy = fullfile(folder, 'alone_electrodes.tsv');
  copyfile(fullfile(fixtures, 'sample_electrodes.tsv'), copy);
  [~, ~, unit] = read_electrodes(copy);
  assert(isempty(unit), 'a BIDS file without sidecar: unit ''%s''', unit);
  % Labels inline in an .elc Positions block, in metres.
  copy = fullfile(folder, 'inline.elc');
  write_text(copy, sprintf('NumberPositions= 2\nUnitPosition m\nPositions\nCz : 0 0 0.09\nFz: 0 0.06 0.06\n'));
  [positions, names, unit] = read_electrodes(copy);
  check(positions, names, [0 0 0.09; 0 0.06 0.06], {'Cz'; 'Fz'}, 'inline.elc');
  assert(strcmp(unit, 'm'), 'inline.elc: unit ''%s''', unit);

  % Malformed files: extension, content, the line the message must name.
  tab = sprintf('\t');
  bad = {
    '.tsv', ['name' tab 'x' tab 'y\nCz' tab '0' tab '0\n'],                    1
    '.tsv', ['name' tab 'x' tab 'y' tab 'z\nCz' tab '0' tab '0\n'],            2
    '.tsv', ['name' tab 'x' tab 'y' tab 'z\nCz' tab '0' tab '0' tab '9\nFz' tab 'a' tab '0' tab '1\n'], 3
    '.tsv', ['name' tab 'x' tab 'y' tab 'z\nn/a' tab '0' tab '0' tab '1\n'],   2
    '.csv', 'name,x,y,z\nCz,0,0,9\n\nFz,0,1\n',                                4
    '.csv', 'label,x,y,z\nCz,0,0,9\n',                                         1
    '.elc', 'NumberPositions= 2\nUnitPosition mm\nPositions\n0 0 1\n0 1\nLabels\nA B\n',    5
    '.elc', 'NumberPositions= 2\nUnitPosition inch\nPositions\n0 0 1\n0 1 0\nLabels\nA B\n', 2
    '.elc', 'NumberPositions= 3\nUnitPosition mm\nPositions\n0 0 1\n0 1 0\nLabels\nA B\n',  1
    '.elc', 'NumberPositions= 2\nUnitPosition mm\nPositions\n0 0 1\n0 1 0\nLabels\nA\n',    6
    '.elc', '0 0 1\n',                                                         1
    '.sfp', 'Cz 0 0 9\nFz 0 x 1\n',                                            2
    '.sfp', 'Cz 0 0 9\n\nFz 0 1\n',                                            3
    '.xyz', '1 0 0 9 Cz\n2 0 0 9\n',                                           2
    '.loc', '1 0 0.5 Fpz\n2 90 half T8\n',                                     2
    '.loc', '1 0 0.5 ...\n',                                                   1
  };
  for k = 1:size(bad, 1)
    fileName = fullfile(folder, sprintf('bad%d%s', k, bad{k, 1}));
    write_text(fileName, sprintf(bad{k, 2}));
    message = caught(@() read_electrodes(fileName), 'eegscan:read_electrodes:file');
    want = sprintf('%s, line %d:', fileName, bad{k, 3});
    assert(~isempty(strfind(message, want)), 'bad case %d: message [%s] does not name [%s]', k, message, want);
  end

  % Files whose format cannot be told, that do not exist, or hold nothing;
  % and calls that are wrong in themselves.
  unknown = fullfile(folder, 'unknown.txt');
  write_text(unknown, sprintf('these are\nnot electrodes\n'));
  headerOnly = fullfile(folder, 'empty_electrodes.tsv');
  write_text(headerOnly, sprintf('name\tx\ty\tz\n'));
  calls = {
    @() read_electrodes(unknown),                         'eegscan:read_electrodes:file'
    @() read_electrodes(headerOnly),                      'eegscan:read_electrodes:file'
    @() read_electrodes(fullfile(folder, 'none.tsv')),    'eegscan:read_electrodes:file'
    @() read_electrodes(42),                              'eegscan:read_electrodes:badInput'
    @() read_electrodes(['ab'; 'cd']),                    'eegscan:read_electrodes:badInput'
    @() read_electrodes(),                                'eegscan:read_electrodes:usage'
    @() read_electrodes('a.tsv', 'b.tsv'),                'eegscan:read_electrodes:usage'
  };
  for k = 1:size(calls, 1)
    expect_error(calls{k, 1}, calls{k, 2});
  end
  disp('test_read_electrodes passed');
end

function check(positions, names, want, wantLabels, what)
  assert(isequal(size(positions), size(want)), '%s: positions of size %s', what, mat2str(size(positions)));
  assert(iscell(names) && isequal(names, wantLabels), '%s: labels %s', what, strjoin(names', ' '));
  missing = isnan(want);
  assert(isequal(isnan(positions), missing), '%s: NaN in the wrong places', what);
  assert(max(abs(positions(~missing) - want(~missing))) < 1e-4 * max(1, max(abs(want(:)))), ...
         '%s: positions %s', what, mat2str(positions, 6));
end

function message = caught(call, identifier)
  try
    call();
  catch err
    assert(strcmp(err.identifier, identifier), 'expected %s, got %s: %s', identifier, err.identifier, err.message);
    message = err.message;
    return;
  end
  error('test:noError', 'expected error %s, but the call returned', identifier);
end

function write_text(fileName, text)
  fid = fopen(fileName, 'w');
  fwrite(fid, text);
  fclose(fid);
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
