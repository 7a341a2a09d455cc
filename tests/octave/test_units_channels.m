function test_units_channels()
  % One length unit end to end and channels matched by label:
  % - the same study in m, cm and mm gives the same lead fields in V per A.m
  %   and the same dipoles (positions 100 or 1000 times apart, moments equal
  %   in A.m), on a sphere and on a BEM head; unit '' keeps the numbers of
  %   metres to the bit;
  % - shuffled rows, an extra EOG row and a bad channel give the dipoles of
  %   the clean data on the head without that channel, to the bit;
  % - EEGLAB's EEG and FieldTrip's elec and data structures, built from
  %   their documentation, give the dipoles of the plain arrays.
  f = recorded_fixture(5, 2, 'none');
  test_units(f);
  test_channels(f);
  test_toolkit_structures(f);
  disp('test_units_channels passed');
end

function test_units(f)
  % A table of heads: the same head built in each unit from the same
  % geometry.
  [V1, F1] = icosphere(2, 1); [V2, F2] = icosphere(2, 0.92); [V3, F3] = icosphere(2, 0.87);
  makers = {
    'sphere', @(scale, unit) sphere_head(scale * f.electrodes, 'Unit', unit)
    'bem',    @(scale, unit) bem_head('quillet', scale * (f.radius * V1 + f.centre), F1, ...
                                      scale * (f.radius * V2 + f.centre), F2, ...
                                      scale * (f.radius * V3 + f.centre), F3, ...
                                      scale * f.electrodes, 'Unit', unit)
  };
  units = {'m', 1; 'cm', 100; 'mm', 1000};
  for h = 1:rows(makers)
    name = makers{h, 1};
    make = makers{h, 2};
    metres = make(1, 'm');
    grid = source_grid(metres, f.spacing);
    grid = grid(1:7:end, :);
    L = lead_field(metres, grid);
    assert(isequal(L, lead_field(make(1, ''), grid)), '%s: unit '''' changed the numbers of m', name);
    reference = rap_music(metres, grid, f.data, 2, 'Refine', false);
    refined = rap_music(metres, grid, f.data, 2);
    for u = 1:rows(units)
      [unit, scale] = units{u, :};
      head = make(scale, unit);
      assert(strcmp(head.unit, unit), '%s: head.unit %s', name, head.unit);
      % V per A.m in every unit.
      Lu = lead_field(head, scale * grid);
      assert(max(abs(Lu(:) - L(:))) < 1e-9 * max(abs(L(:))), '%s %s: lead field', name, unit);
      [g, info] = source_grid(head, scale * f.spacing);
      assert(strcmp(info.unit, unit) && info.spacing == scale * f.spacing, '%s %s: grid info', name, unit);
      assert(max(abs(g(:) / scale - reshape(source_grid(metres, f.spacing), [], 1))) < 1e-12, ...
             '%s %s: grid', name, unit);
      [V1u, ~, scanInfo] = music_scan(head, scale * grid, f.data);
      assert(strcmp(scanInfo.unit, unit), '%s %s: info.unit', name, unit);
      assert(max(abs(V1u - music_scan(metres, grid, f.data))) < 1e-6 * max(V1u), '%s %s: V1', name, unit);
      % Dipoles on the grid: the same points and the same moments in A.m.
      dipoles = rap_music(head, scale * grid, f.data, 2, 'Refine', false);
      for j = 1:2
        assert(dipoles(j).gridIndex == reference(j).gridIndex, '%s %s: grid point', name, unit);
        assert(strcmp(dipoles(j).unit, unit), '%s %s: dipole unit', name, unit);
        assert(max(abs(dipoles(j).moment - reference(j).moment)) < 1e-9 * max(abs(reference(j).moment)), ...
               '%s %s: moment', name, unit);
      end
      % Refined: positions scale apart, moments and covariances follow.
      moved = rap_music(head, scale * grid, f.data, 2);
      for j = 1:2
        assert(norm(moved(j).position / scale - refined(j).position) < 1e-3 * f.spacing, ...
               '%s %s: refined position', name, unit);
        assert(max(abs(moved(j).moment - refined(j).moment)) < 1e-3 * max(abs(refined(j).moment)), ...
               '%s %s: refined moment', name, unit);
        covariance = moved(j).positionCovariance / scale ^ 2;
        assert(norm(covariance - refined(j).positionCovariance) < 1e-2 * norm(refined(j).positionCovariance), ...
               '%s %s: position covariance', name, unit);
      end
    end
  end
  % Moments in A.m: the simulated ones are 1e-8 A.m. An mm head without a
  % unit gives today's numbers, 1e6 times larger.
  head = sphere_head(f.electrodes, 'Unit', 'm');
  dipoles = rap_music(head, f.grid, f.data, 2);
  order = match_dipoles(reshape([dipoles.position], 3, [])', f.position);
  for j = 1:2
    ratio = std(dipoles(order(j)).moment) / std(f.moment(j, :));
    assert(ratio > 0.5 && ratio < 2, 'moment %d: %g of the truth', j, ratio);
  end
  unknown = rap_music(sphere_head(1000 * f.electrodes), 1000 * f.grid, f.data, 2, 'Refine', false);
  known = rap_music(sphere_head(1000 * f.electrodes, 'Unit', 'mm'), 1000 * f.grid, f.data, 2, ...
                    'Refine', false);
  assert(abs(std(unknown(1).moment) / std(known(1).moment) / 1e6 - 1) < 1e-9, 'unit '''' moments');
  assert(isempty(unknown(1).unit), 'unit of a head without one');
end

function test_channels(f)
  n = rows(f.electrodes);
  labels = arrayfun(@(k) sprintf('E%d', k), (1:n)', 'UniformOutput', false);
  head = sphere_head(f.electrodes, 'Unit', 'm', 'Labels', labels);
  assert(isequal(head.labels, labels), 'head.labels');
  bad = 5;
  kept = setdiff(1:n, bad);
  clean = head;
  clean.electrodes = head.electrodes(kept, :);
  clean.labels = head.labels(kept);
  wanted = rap_music(clean, f.grid, f.data(kept, :), 2);
  [V1clean, V2clean] = music_scan(clean, f.grid, f.data(kept, :));

  rand('state', 3);
  shuffle = randperm(n);
  broken = f.data;
  broken(bad, :) = 1e3 * randn(1, columns(f.data));   % a bad channel
  eog = 50 * randn(1, columns(f.data));
  mixed = labels;
  mixed(1:2:end) = lower(mixed(1:2:end));              % case ignored
  % name, data, options: each must give the clean dipoles.
  cases = {
    'exclude',              broken,                       {'Exclude', {'E5'}}
    'exclude one label',    broken,                       {'Exclude', 'E5'}
    'shuffled',             broken(shuffle, :),           {'Channels', labels(shuffle), 'Exclude', {'E5'}}
    'EOG row',              [broken(1:10, :); eog; broken(11:end, :)], ...
                            {'Channels', [labels(1:10); {'HEOG'}; labels(11:end)], 'Exclude', {'E5'}}
    'all, case ignored',    [eog; broken(shuffle, :)],    {'Channels', [{'VEOG'}; mixed(shuffle)], 'Exclude', {'e5'}}
    'bad row dropped',      broken(kept, :),              {'Channels', labels(kept), 'Exclude', {'E5'}}
  };
  for k = 1:rows(cases)
    [name, data, options] = cases{k, :};
    dipoles = rap_music(head, f.grid, data, 2, options{:});
    assert(isequal([dipoles.position], [wanted.position]), '%s: positions', name);
    assert(isequal(vertcat(dipoles.moment), vertcat(wanted.moment)), '%s: moments', name);
    assert(isequal([dipoles.positionCovariance], [wanted.positionCovariance]), '%s: covariance', name);
    [V1, V2] = music_scan(head, f.grid, data, options{:});
    assert(isequal(V1, V1clean) && isequal(V2, V2clean), '%s: music_scan', name);
  end
  % A reference row and a noise covariance follow the data's rows.
  noise = cov(randn(500, n));
  plain = rap_music(clean, f.grid, f.data(kept, :), 2, 'Reference', 10 - 1, ...
                    'NoiseCovariance', noise(kept, kept));
  rows10 = find(shuffle == 10);
  shuffled = rap_music(head, f.grid, broken(shuffle, :), 2, 'Channels', labels(shuffle), ...
                       'Exclude', 'E5', 'Reference', rows10, 'NoiseCovariance', noise(shuffle, shuffle));
  assert(isequal([shuffled.position], [plain.position]), 'reference row and noise covariance');
  % ... also with a row that is no electrode: the covariance is over every
  % row given, the reference counts them.
  withEog = [eog; broken(shuffle, :)];
  noiseEog = blkdiag(1, noise(shuffle, shuffle));
  shuffled = rap_music(head, f.grid, withEog, 2, 'Channels', [{'EOG'}; labels(shuffle)], ...
                       'Exclude', 'E5', 'Reference', rows10 + 1, 'NoiseCovariance', noiseEog);
  assert(isequal([shuffled.position], [plain.position]), 'EOG row, reference row and noise covariance');

  % Errors: identifier and what the message must name.
  matrix = lead_field(head, f.grid(1:20, :));
  unlabelled = sphere_head(f.electrodes);
  bad = {
    'missing electrode',  @() rap_music(head, f.grid, f.data(2:end, :), 2, 'Channels', labels(2:end)), ...
                          'badInput', 'E1'
    'two missing',        @() music_scan(head, f.grid, f.data(3:end, :), 'Channels', labels(3:end)), ...
                          'badInput', 'E1, E2'
    'row label twice',    @() music_scan(head, f.grid, [f.data; f.data(1, :)], 'Channels', [labels; {'e1'}]), ...
                          'badInput', 'e1'
    'unknown exclude',    @() music_scan(head, f.grid, f.data, 'Exclude', {'Fz9'}), 'badInput', 'Fz9'
    'not text',           @() music_scan(head, f.grid, f.data, 'Channels', num2cell(1:n)), 'badInput', ''
    'channels count',     @() music_scan(head, f.grid, f.data, 'Channels', labels(1:10)), 'badShape', ''
    'matrix source',      @() music_scan(matrix, f.grid(1:20, :), f.data, 'Channels', labels), 'badOption', ''
    'head without labels', @() rap_music(unlabelled, f.grid, f.data, 2, 'Exclude', 'E5'), 'badOption', 'Labels'
    'reference dropped',  @() music_scan(head, f.grid, f.data, 'Exclude', 'E5', 'Reference', 5), 'badIndex', 'E5'
    'too few kept',       @() music_scan(head, f.grid, f.data(1:3, :), 'Channels', labels(1:3), ...
                                         'Exclude', labels(4:end)), 'badInput', ''
    'labels count',       @() sphere_head(f.electrodes, 'Labels', labels(1:3)), 'badShape', ''
    'labels twice',       @() sphere_head(f.electrodes, 'Labels', [labels(1:end - 1); {'e1'}]), 'badInput', 'e1'
    'unit',               @() sphere_head(f.electrodes, 'Unit', 'km'), 'badOption', ''
    'head unit',          @() lead_field(setfield(head, 'unit', 'inch'), f.grid(1:2, :)), 'badInput', ''
  };
  for k = 1:rows(bad)
    [name, call, kind, named] = bad{k, :};
    function_name = func2str(call);
    function_name = regexp(function_name, '(sphere_head|music_scan|rap_music|lead_field)', 'match', 'once');
    try
      call();
      error('test:noError', '%s: no error', name);
    catch err
      assert(strcmp(err.identifier, ['eegscan:' function_name ':' kind]), '%s: %s (%s)', name, ...
             err.identifier, err.message);
      assert(isempty(named) || ~isempty(strfind(err.message, named)), '%s: [%s]', name, err.message);
    end
  end
end

function test_toolkit_structures(f)
  n = rows(f.electrodes);
  labels = arrayfun(@(k) sprintf('E%d', k), (1:n)', 'UniformOutput', false);
  mm = 1000 * f.electrodes;
  grid = 1000 * f.grid;
  plainHead = sphere_head(mm, 'Unit', 'mm', 'Labels', labels);
  wanted = rap_music(plainHead, grid, f.data, 2);
  eog = 20 * randn(1, columns(f.data));

  % EEGLAB: X toward the nose, Y toward the left ear, Z up; an EOG channel
  % without a position; 3 epochs of 100 samples.
  chanlocs = struct('labels', [labels; {'VEOG'}]', ...
                    'X', [num2cell(mm(:, 2)); {[]}]', 'Y', [num2cell(-mm(:, 1)); {[]}]', ...
                    'Z', [num2cell(mm(:, 3)); {[]}]', 'type', [repmat({'EEG'}, n, 1); {'EOG'}]');
  EEG = struct('chanlocs', chanlocs, 'data', reshape([f.data; eog], n + 1, 100, 3), ...
               'ref', 'common', 'nbchan', n + 1, 'pnts', 100, 'trials', 3);
  [positions, eegLabels, unit, data, channels, info] = eeglab_data(EEG);
  assert(isequal(positions, mm) && isequal(eegLabels, labels) && strcmp(unit, 'mm'), 'eeglab electrodes');
  assert(isequal(data, [f.data; eog]) && isequal(channels, [labels; {'VEOG'}]), 'eeglab data');
  assert(strcmp(info.reference, 'common') && info.trials == 3, 'eeglab info');
  head = sphere_head(positions, 'Unit', unit, 'Labels', eegLabels);
  dipoles = rap_music(head, grid, data, 2, 'Channels', channels);
  assert(isequal([dipoles.position], [wanted.position]) && ...
         isequal(vertcat(dipoles.moment), vertcat(wanted.moment)), 'eeglab dipoles');

  % FieldTrip: elec in mm, raw data of 3 trials with rows in another order
  % and an EOG row; the same as timelock data averaged and per trial.
  elec = struct('label', {labels}, 'elecpos', mm, 'chanpos', mm, 'unit', 'mm', 'coordsys', 'ras');
  order = [n + 1, n:-1:1];
  rowsOf = [f.data; eog](order, :);
  raw = struct('label', {[labels; {'EOG'}](order)}, 'trial', {{rowsOf(:, 1:100), rowsOf(:, 101:200), ...
               rowsOf(:, 201:300)}}, 'fsample', 250);
  [positions, ftLabels, unit, data, channels, info] = fieldtrip_data(raw, elec);
  assert(isequal(positions, mm) && isequal(ftLabels, labels) && strcmp(unit, 'mm'), 'fieldtrip electrodes');
  assert(isequal(data, rowsOf) && strcmp(info.frame, 'ras') && info.trials == 3, 'fieldtrip raw data');
  head = sphere_head(positions, 'Unit', unit, 'Labels', ftLabels);
  dipoles = rap_music(head, grid, data, 2, 'Channels', channels);
  assert(isequal([dipoles.position], [wanted.position]) && ...
         isequal(vertcat(dipoles.moment), vertcat(wanted.moment)), 'fieldtrip dipoles');
  perTrial = struct('label', {raw.label}, 'dimord', 'rpt_chan_time', ...
                    'trial', permute(reshape(rowsOf, n + 1, 100, 3), [3 1 2]), 'elec', elec);
  [~, ~, ~, data] = fieldtrip_data(perTrial);
  assert(isequal(data, rowsOf), 'fieldtrip timelock trials');
  average = struct('label', {raw.label}, 'dimord', 'chan_time', 'avg', rowsOf(:, 1:100));
  elec.chantype = [repmat({'eeg'}, n - 1, 1); {'eog'}];
  elec = rmfield(elec, 'unit');
  [positions, ftLabels, unit, data] = fieldtrip_data(average, elec);
  assert(isequal(positions, mm(1:n - 1, :)) && numel(ftLabels) == n - 1 && strcmp(unit, 'mm') && ...
         isequal(data, rowsOf(:, 1:100)), 'fieldtrip timelock average, chantype, unit from size');

  % Errors of the two readers.
  bad = {
    @() eeglab_data(struct('data', 1)),                                     'eeglab_data:badInput'
    @() eeglab_data(setfield(EEG, 'data', zeros(3, 10))),                   'eeglab_data:badShape'
    @() eeglab_data(setfield(EEG, 'chanlocs', struct('labels', {'a', 'b'}, 'X', {[], []}, ...
                                                    'Y', {[], []}, 'Z', {[], []}))), 'eeglab_data:badShape'
    @() eeglab_data(),                                                      'eeglab_data:usage'
    @() fieldtrip_data(raw),                                                'fieldtrip_data:badInput'
    @() fieldtrip_data(struct('label', {{'a'}}, 'avg', 1), struct('label', {{'a'}}, 'elecpos', [1 2])), ...
                                                                            'fieldtrip_data:badShape'
    @() fieldtrip_data(setfield(average, 'avg', ones(2, 5)), elec),         'fieldtrip_data:badShape'
    @() fieldtrip_data(struct('label', {{'a'}}), elec),                     'fieldtrip_data:badInput'
  };
  for k = 1:rows(bad)
    expect_error(bad{k, 1}, ['eegscan:' bad{k, 2}]);
  end
end
