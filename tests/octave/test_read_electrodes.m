function test_read_electrodes()
  % read_electrodes on one small fixture per format (the same five
  % electrodes on a sphere of 90 mm in each), the format told by content
  % when the extension says nothing, and malformed files from a table: each
  % must fail with the file error naming the file and the offending line.
  % Then the formats labs meet, written from their published descriptions
  % with the header lines they carry and the fiducials they mark, and the
  % hostile files: each a clean eegscan error, never a hang.
  fixtures = fullfile(fileparts(mfilename('fullpath')), 'fixtures');
  labels = {'Fpz'; 'Cz'; 'T8'; 'Oz'; 'C3'};
  c = 63.6396;
  expected = [0 90 0; 0 0 90; 90 0 0; 0 -90 0; -c 0 c];
  onSphere = [0 1 0; 0 0 1; 1 0 0; 0 -1 0; -sqrt(0.5) 0 sqrt(0.5)];

  % file, unit, positions expected
  cases = {
    'sample_electrodes.tsv', 'mm', [expected; NaN NaN NaN]
    'sample.elc',            'mm', expected
    'sample.sfp',            'mm', expected   % judged from the cap's size
    'sample.xyz',            'mm', expected
    'sample.loc',            '',   onSphere
    'sample.csv',            'mm', expected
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
  % Without its sidecar a BIDS file does not say its unit: the cap's size
  % tells it.
  copy = fullfile(folder, 'alone_electrodes.tsv');
  copyfile(fullfile(fixtures, 'sample_electrodes.tsv'), copy);
  [~, ~, unit] = read_electrodes(copy);
  assert(strcmp(unit, 'mm'), 'a BIDS file without sidecar: unit ''%s''', unit);
  % A leading ~ is the home folder, as for Octave's fopen.
  home = getenv('HOME');
  setenv('HOME', folder);
  try
    [positions, names] = read_electrodes('~/alone_electrodes.tsv');
  catch err
    setenv('HOME', home);
    rethrow(err);
  end
  setenv('HOME', home);
  check(positions, names, [expected; NaN NaN NaN], [labels; {'M1'}], 'a path from ~');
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
    '.sfp', 'Cz 0 0 9\nFz 0 1e400 1\n',                                       2
    '.sfp', 'Cz 0 0 9\nFz 0 -Inf 1\n',                                        2
    '.elc', 'UnitPosition mm\nPositions\n0 0 1\n0 1e999 0\nLabels\nA B\n',  4
    '.elp', 'EEG Cz 0 0\nEEG Fp1 -92\n',                                       2
    '.csd', 'Fz 90 45 1 0.7071 0 0.7071 1\nCz 0 90 1\n',                      2
    '.ced', ['Number' tab 'name' tab 'theta' tab 'radius\n1' tab 'Cz' tab '0' tab '0\n'], 1
    '.pos', '3\nCz 0 0 9.5\nFz 0 6.7 6.7\n',                                  1
    '.hsp', '%%F 0.09 0\n',                                                    1
    '.txt', 'Site Theta Phi\nFp1 -92 -72\nCz 0\n',                           3
  };
  for k = 1:size(bad, 1)
    fileName = fullfile(folder, sprintf('bad%d%s', k, bad{k, 1}));
    write_text(fileName, sprintf(bad{k, 2}));
    message = caught(@() read_electrodes(fileName), 'eegscan:read_electrodes:file');
    want = sprintf('%s, line %d:', fileName, bad{k, 3});
    assert(~isempty(strfind(message, want)), 'bad case %d: message [%s] does not name [%s]', k, message, want);
  end

  unknown = fullfile(folder, 'unknown.txt');
  write_text(unknown, sprintf('these are\nnot electrodes\n'));

  % Real formats, as their documentation describes them: extension, text,
  % labels, positions, unit, fiducials {name, position; ...}.
  s = sin(92 * pi / 180) ;  % Fp1 at BESA's theta -92, phi -72
  fp1 = [-s * cos(72 * pi / 180), s * sin(72 * pi / 180), cos(92 * pi / 180)];
  formats = {
    % ASA .elc as the toolkits ship it: ReferenceLabel and a comment before
    % the positions, the landmarks among the labels.
    '.elc', ['# ASA electrode file\nReferenceLabel\tavg\nUnitPosition\tmm\nNumberPositions=\t5\n' ...
             'Positions\n-86.08 -19.99 -47.99\n85.80 -20.05 -48.03\n0 85.7 -40\n0 0 95\n0 67 67\n' ...
             'Labels\nLPA\tRPA\tNz\tCz\tFz\n'], ...
      {'Cz'; 'Fz'}, [0 0 95; 0 67 67], 'mm', ...
      {'LPA', [-86.08 -19.99 -47.99]; 'RPA', [85.80 -20.05 -48.03]; 'Nz', [0 85.7 -40]}
    % Labels before Positions, one per line, then a Polygons block.
    '.elc', ['# comment\nNumberPositions=\t3\nUnitPosition\tcm\nLabels\nCz\nFz\nT8\n' ...
             'Positions\n0 0 9.5\n0 6.7 6.7\n9.5 0 0\nNumberPolygons=\t1\nTypePolygons=\t1\n' ...
             'Polygons\n0 1 2\n'], ...
      {'Cz'; 'Fz'; 'T8'}, [0 0 9.5; 0 6.7 6.7; 9.5 0 0], 'cm', {}
    % EGI's .sfp in cm, with its three landmarks first.
    '.sfp', ['FidNz\t0\t9.07\t-2.36\nFidT9\t-6.71\t0.04\t-3.25\nFidT10\t6.71\t0.04\t-3.25\n' ...
             'E1\t5.79\t5.52\t-2.58\nE2\t-5.79\t5.52\t-2.58\nE3\t0\t-8.8\t1.5\nCz\t0\t0\t8.9\n'], ...
      {'E1'; 'E2'; 'E3'; 'Cz'}, [5.79 5.52 -2.58; -5.79 5.52 -2.58; 0 -8.8 1.5; 0 0 8.9], 'cm', ...
      {'FidNz', [0 9.07 -2.36]; 'FidT9', [-6.71 0.04 -3.25]; 'FidT10', [6.71 0.04 -3.25]}
    % BESA .elp: type, label, theta, phi; type FID marks the landmarks.
    '.elp', 'FID\tNz\t90\t90\nFID\tLPA\t-90\t0\nFID\tRPA\t90\t0\nEEG\tFp1\t-92\t-72\nEEG\tCz\t0\t0\nEEG\tT8\t90\t0\n', ...
      {'Fp1'; 'Cz'; 'T8'}, [fp1; 0 0 1; 1 0 0], '', ...
      {'Nz', [0 1 0]; 'LPA', [-1 0 0]; 'RPA', [1 0 0]}
    % BESA .elp without types.
    '.elp', 'Fp1 -92 -72\nCz 0 0\n', {'Fp1'; 'Cz'}, [fp1; 0 0 1], '', {}
    % A cap maker's .txt in BESA's angles, with its header.
    '.txt', 'Site\tTheta\tPhi\nFp1\t-92\t-72\nCz\t0\t0\nT8\t90\t0\n', ...
      {'Fp1'; 'Cz'; 'T8'}, [fp1; 0 0 1; 1 0 0], '', {}
    % A cap maker's .txt of label x y z in metres, with a header.
    '.txt', 'Label X Y Z\nCz 0 0 0.095\nFz 0 0.067 0.067\nT8 0.095 0 0\nT7 -0.095 0 0\n', ...
      {'Cz'; 'Fz'; 'T8'; 'T7'}, [0 0 0.095; 0 0.067 0.067; 0.095 0 0; -0.095 0 0], 'm', {}
    % EEGLAB .ced: X toward the nose, Y toward the left ear.
    '.ced', ['Number\tlabels\ttheta\tradius\tX\tY\tZ\tsph_theta\tsph_phi\tsph_radius\ttype\n' ...
             '1\tFz\t0\t0.25\t60.1\t0\t59.5\t0\t44.7\t85\tEEG\n' ...
             '2\tT8\t90\t0.5\t0\t-85\t0\t-90\t0\t85\tEEG\n' ...
             '3\tCz\t0\t0\t0\t0\t85\t0\t90\t85\tEEG\n' ...
             '4\tC3\t-90\t0.25\t0\t60.1\t59.5\t90\t44.7\t85\tEEG\n' ...
             '5\tNz\t0\t0.6\t85\t0\t-26\t0\t-17\t89\tFID\n'], ...
      {'Fz'; 'T8'; 'Cz'; 'C3'}, [0 60.1 59.5; 85 0 0; 0 0 85; -60.1 0 59.5], 'mm', {'Nz', [0 85 -26]}
    % EEGLAB .ced with polar positions only.
    '.ced', 'Number\tlabels\ttheta\tradius\tX\tY\tZ\n1\tFpz\t0\t0.5\t\t\t\n2\tCz\t0\t0\t\t\t\n', ...
      {'Fpz'; 'Cz'}, [0 1 0; 0 0 1], '', {}
    % CSD toolbox .csd: label theta phi radius X Y Z off-sphere.
    '.csd', ['// Site  Theta  Phi  Radius  X  Y  Z  off sphere surface\n' ...
             'Fz  0  45  1.000  0.7071  0.0000  0.7071  1.0000\n' ...
             'T8  -90  0  1.000  0.0000  -1.0000  0.0000  1.0000\n' ...
             'Cz  0  90  1.000  0.0000  0.0000  1.0000  1.0000\n'], ...
      {'Fz'; 'T8'; 'Cz'}, [0 0.7071 0.7071; 1 0 0; 0 0 1], '', {}
    % Polhemus .pos: a count, index label x y z, the landmarks by name.
    '.pos', ['4\n1\tCz\t0\t0\t9.5\n2\tFz\t0\t6.7\t6.7\n3\tT8\t9.5\t0\t0\n4\tT7\t-9.5\t0\t0\n' ...
             'nasion\t0\t9.2\t-2\nleft\t-7.5\t0\t-4\nright\t7.5\t0\t-4\n'], ...
      {'Cz'; 'Fz'; 'T8'; 'T7'}, [0 0 9.5; 0 6.7 6.7; 9.5 0 0; -9.5 0 0], 'cm', ...
      {'nasion', [0 9.2 -2]; 'lpa', [-7.5 0 -4]; 'rpa', [7.5 0 -4]}
    % Polhemus Isotrak .hsp: counts, comments, %N and the three %F landmarks.
    '.hsp', ['3\t200\n//Shape file\n//Minor revision number\n2\n//Subject Name\n%%N\tName\n' ...
             '////Shape code, number of digitized points\n0\t4\n' ...
             '//Position of fiducials X+, Y+, Y- on the subject\n' ...
             '%%F\t0.0910\t-0.0012\t-0.0021\n%%F\t-0.0064\t0.0781\t0.0019\n%%F\t0.0038\t-0.0780\t-0.0067\n' ...
             '//No of rows, no of columns; position of digitized points\n4\t3\n' ...
             '0.09\t0\t0\n-0.09\t0\t0\n0\t0.08\t0\n0\t0\t0.1\n'], ...
      {'1'; '2'; '3'; '4'}, [0.09 0 0; -0.09 0 0; 0 0.08 0; 0 0 0.1], 'm', ...
      {'nasion', [0.0910 -0.0012 -0.0021]; 'lpa', [-0.0064 0.0781 0.0019]; 'rpa', [0.0038 -0.0780 -0.0067]}
  };
  for k = 1:size(formats, 1)
    [extension, text, wantLabels, want, wantUnit, wantFiducials] = formats{k, :};
    fileName = fullfile(folder, sprintf('format%d%s', k, extension));
    write_text(fileName, sprintf(text));
    what = sprintf('format case %d (%s)', k, extension);
    [positions, names, unit, fiducials] = read_electrodes(fileName);
    check(positions, names, want, wantLabels, what);
    assert(strcmp(unit, wantUnit), '%s: unit ''%s'', expected ''%s''', what, unit, wantUnit);
    check_fiducials(fiducials, wantFiducials, what);
  end

  % Hostile files: each refused with the file error, before any hang.
  cap = fullfile(folder, 'cap.sfp');
  write_text(cap, sprintf('Cz 0 0 90\nFz 0 67 67\nT8 90 0 0\n'));
  fifo = fullfile(folder, 'fifo.sfp');
  assert(system(sprintf('mkfifo "%s"', fifo)) == 0, 'mkfifo failed');
  binary = fullfile(folder, 'binary.sfp');
  write_text(binary, char(0:255));
  zipped = fullfile(folder, 'zipped.sfp');
  gzip(cap, folder);
  movefile([cap '.gz'], zipped);
  large = fullfile(folder, 'large.sfp');
  assert(system(sprintf('truncate -s 17M "%s"', large)) == 0, 'truncate failed');
  hostile = {
    [cap char(0) '.elc'],  'NUL character'
    fifo,                  'FIFO'
    '/dev/zero',           'character device'
    '/dev/urandom',        'character device'
    folder,                'folder'
    binary,                'binary content'
    zipped,                'gzip'
    large,                 'larger than any electrode file'
  };
  for k = 1:size(hostile, 1)
    message = caught(@() read_electrodes(hostile{k, 1}), 'eegscan:read_electrodes:file');
    assert(~isempty(strfind(message, hostile{k, 2})), 'hostile case %d: message [%s]', k, message);
  end

  % Text in other encodings: Latin-1 labels come back as UTF-8; UTF-16 and
  % UTF-8 with a byte order mark read as the plain file.
  latin1 = fullfile(folder, 'latin1.sfp');
  write_text(latin1, [double('C') 233 double(sprintf(' 0 0 90\nFz 0 67 67\nT8 90 0 0\n'))]);
  [~, names] = read_electrodes(latin1);
  assert(isequal(double(names{1}), [67 195 169]), 'Latin-1 label read as %s', mat2str(double(names{1})));
  plain = double(sprintf('Cz 0 0 90\nFz 0 67 67\nT8 90 0 0\n'));
  utf16 = [255 254 reshape([plain; zeros(size(plain))], 1, [])];
  encoded = {'utf16le.sfp', utf16; 'utf16be.sfp', [254 255 reshape([zeros(size(plain)); plain], 1, [])];
             'bom.sfp', [239 187 191 plain]};
  for k = 1:size(encoded, 1)
    fileName = fullfile(folder, encoded{k, 1});
    write_text(fileName, encoded{k, 2});
    [positions, names, unit] = read_electrodes(fileName);
    check(positions, names, [0 0 90; 0 67 67; 90 0 0], {'Cz'; 'Fz'; 'T8'}, encoded{k, 1});
    assert(strcmp(unit, 'mm'), '%s: unit ''%s''', encoded{k, 1}, unit);
  end
  % A format that cannot be told: the message lists the supported ones.
  message = caught(@() read_electrodes(unknown), 'eegscan:read_electrodes:file');
  assert(~isempty(strfind(message, 'supported: ASA .elc')), 'unknown format: [%s]', message);

  % Files whose format cannot be told, that do not exist, or hold nothing;
  % and calls that are wrong in themselves.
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

function check_fiducials(fiducials, want, what)
  assert(isstruct(fiducials) && isscalar(fiducials), '%s: fiducials not a 1 x 1 struct', what);
  names = fieldnames(fiducials);
  if isempty(want)
    assert(isempty(names), '%s: fiducials %s where the file has none', what, strjoin(names', ' '));
    return;
  end
  assert(isequal(names, want(:, 1)), '%s: fiducials %s', what, strjoin(names', ' '));
  for k = 1:size(want, 1)
    point = fiducials.(want{k, 1});
    assert(isequal(size(point), [1 3]) && max(abs(point - want{k, 2})) < 1e-4, ...
           '%s: fiducial %s at %s', what, want{k, 1}, mat2str(point));
  end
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
