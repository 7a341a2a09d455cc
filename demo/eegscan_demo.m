function eegscan_demo(outputFolder)
  % eegscan_demo([outputFolder]): a MUSIC scan from start to finish.
  %
  % Simulates EEG from two current dipoles in a three-shell spherical head
  % (64 electrodes, pemrick), adds noise at a stated SNR, writes the
  % lead-field store of a grid of candidate points (karvelo), scans the grid
  % from the store (sardovan) and on the spot (tressin), checks that the two
  % scans agree bit for bit, locates the dipoles at the peaks of V1 and V2,
  % and saves a picture of the map (a horizontal slice through the sources,
  % electrodes marked) as eegscan_music_map.png in outputFolder (default: the
  % current folder). Needs no display.
  if nargin < 1
    outputFolder = pwd;
  end
  started = tic;
  say('eegscan demo: a MUSIC scan of two simulated dipoles\n\n');

  % Head and electrodes. Lengths in metres.
  headRadius = 0.09;
  nElectrodes = 64;
  cap = electrode_cap(nElectrodes, headRadius);
  say('1. Head: three-shell sphere of radius %.0f mm (interfaces at %.0f and %.0f mm);\n', ...
      1000 * headRadius, 800 * headRadius, 900 * headRadius);
  say('   cap of %d electrodes on its upper part (down to 20 degrees below the equator).\n', nElectrodes);

  % Candidate points: the upper half of the brain region on a 5 mm lattice,
  % inside the inner skull surface (0.8 of the head radius).
  spacing = 0.005;
  brainRadius = 0.07;
  along = -brainRadius:spacing:brainRadius;
  [gx, gy, gz] = ndgrid(along, along, 0:spacing:brainRadius);
  R = [gx(:) gy(:) gz(:)]';
  R = R(:, sqrt(sum(R .^ 2, 1)) <= brainRadius + 1e-12);
  nPoints = columns(R);
  say('2. Grid: %d candidate points, %.0f mm apart, within %.0f mm of the centre, z >= 0.\n', ...
      nPoints, 1000 * spacing, 1000 * brainRadius);

  % Two dipoles at the same height (so one slice shows both), off the
  % lattice, with different orientations and independent time courses.
  sources = [-0.0312 0.0214 0.0418; 0.0268 -0.0187 0.0418];
  moments = [0.3 -0.2 0.93; -0.5 0.6 0.62];
  moments = moments ./ sqrt(sum(moments .^ 2, 2));
  sampleRate = 250;
  t = (0:199) / sampleRate;
  waves = [sin(2 * pi * 10 * t); sin(2 * pi * 6 * t + 1.1)];
  nDipoles = rows(sources);
  signal = zeros(nElectrodes, numel(t));
  for k = 1:nDipoles
    % pemrick prints the first source's x and the first sensor's x and y as
    % a check of what it read; evalc keeps that out of the demo's output.
    [~, L] = evalc('pemrick(sources(k, :), cap)');
    signal = signal + (L * moments(k, :)') * waves(k, :);
  end
  snrDb = 20;
  randn('state', 7);
  noise = randn(size(signal));
  noise = noise * sqrt(mean(signal(:) .^ 2) / mean(noise(:) .^ 2) / 10 ^ (snrDb / 10));
  v = signal + noise;
  say('3. Data: %d dipoles (pemrick), %d samples at %d Hz, white noise at an SNR of %d dB (seed 7).\n', ...
      nDipoles, numel(t), sampleRate, snrDb);

  % The signal dimension that EPSILON picks: the fewest data eigenvalues
  % whose squares reach the share EPSILON of the sum of all squares.
  EPSILON = 0.99;
  lambda = sort(eig(v * v' / columns(v)), 'descend');
  share = cumsum(lambda .^ 2) / sum(lambda .^ 2);
  signalDim = find(share >= EPSILON, 1);
  say('   squared-eigenvalue shares of the data covariance: %s ...\n', sprintf('%.6f ', share(1:4)));
  say('   EPSILON = %.2f gives a signal subspace of dimension %d', EPSILON, signalDim);
  if signalDim == nDipoles
    say(', one per dipole, as it should.\n');
  else
    say(' - NOT one per dipole: the scan below will not show both sources well.\n');
  end

  % The store, written in a temporary folder that is removed at the end.
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  store = fullfile(folder, 'eegscan_demo.store');
  sIndex = 1:nElectrodes;
  CoG = cap';
  say('4. karvelo: lead field and SVD of every grid point into the store ... ');
  clock = tic;
  % karvelo and tressin print one " R :x y z" line per grid point; evalc
  % collects those lines instead of flooding the window.
  evalc('karvelo(sIndex, CoG, [], [], [], R, v, EPSILON, store)');
  info = dir(store);
  recordBytes = 24 * nElectrodes + 96;
  say('%.1f s, %.1f MB (%d records of %d bytes)\n', toc(clock), info.bytes / 1e6, nPoints, recordBytes);
  if info.bytes ~= nPoints * recordBytes
    error('eegscan_demo:store', 'the store holds %d bytes, expected %d', info.bytes, nPoints * recordBytes);
  end

  say('5. sardovan: MUSIC scan from the store ... ');
  clock = tic;
  [S1, S2] = sardovan(sIndex, CoG, [], [], [], R, v, EPSILON, store);
  say('%.2f s\n', toc(clock));
  say('6. tressin: the same scan with lead fields computed on the spot ... ');
  clock = tic;
  [~, T1, T2] = evalc('tressin(sIndex, CoG, [], [], [], R, v, EPSILON, '''')');
  say('%.1f s\n', toc(clock));
  same = isequal(typecast(S1, 'uint64'), typecast(T1, 'uint64')) && ...
         isequal(typecast(S2, 'uint64'), typecast(T2, 'uint64'));
  if ~same
    error('eegscan_demo:mismatch', 'sardovan and tressin disagree');
  end
  say('   V1 and V2 of sardovan and tressin agree bit for bit at all %d points.\n', nPoints);

  % Localisation: the largest local maxima of each map, matched to the dipoles.
  say('\n7. Localisation (the nearest grid point to a dipole can be up to %.1f mm away):\n', ...
      1000 * spacing * sqrt(3) / 2);
  [peak1, value1] = grid_peaks(R', S1, nDipoles, 'Spacing', spacing);
  [peak2, value2] = grid_peaks(R', S2, nDipoles, 'Spacing', spacing);
  [peak1, value1, error1] = match_peaks(sources, R, peak1, value1);
  [peak2, value2, error2] = match_peaks(sources, R, peak2, value2);
  for k = 1:nDipoles
    nearest = min(sqrt(sum((R - sources(k, :)') .^ 2, 1)));
    say('   dipole %d at (%5.1f, %5.1f, %5.1f) mm; nearest grid point %.1f mm away\n', ...
        k, 1000 * sources(k, :), 1000 * nearest);
    say('     V1 peak %10.4g at (%5.1f, %5.1f, %5.1f) mm: error %4.1f mm\n', ...
        value1(k), 1000 * R(:, peak1(k)), error1(k));
    say('     V2 peak %10.4g at (%5.1f, %5.1f, %5.1f) mm: error %4.1f mm\n', ...
        value2(k), 1000 * R(:, peak2(k)), error2(k));
  end
  say('   V1 takes the best dipole orientation at each point and peaks sharply at a source;\n');
  say('   V2 weighs all three orientations by their lead-field power, so its map is smoother\n');
  say('   and, with two sources, its largest values can lie between them.\n');

  % The picture: the lattice plane nearest the sources' height, V1 left and
  % V2 right, each with its own colour bar.
  sliceZ = spacing * round(mean(sources(:, 3)) / spacing);
  [left, limits1] = slice_image(R, S1, spacing, sliceZ, headRadius, cap, sources, R(:, peak1)');
  [right, limits2] = slice_image(R, S2, spacing, sliceZ, headRadius, cap, sources, R(:, peak2)');
  picture = [left, ones(rows(left), 24, 3), right];
  if ~exist(outputFolder, 'dir')
    mkdir(outputFolder);
  end
  png = fullfile(outputFolder, 'eegscan_music_map.png');
  imwrite(uint8(round(255 * picture)), png);
  png = canonicalize_file_name(png);
  say('\n8. Map: slice z = %.0f mm seen from above (x to the right, y up), V1 left and V2 right,\n', 1000 * sliceZ);
  say('   colour log10 of the value (V1 %.2f to %.2f, V2 %.2f to %.2f; viridis, bar on the right);\n', ...
      limits1, limits2);
  say('   electrodes as dots, true dipoles as red crosses, peaks (at any height) as white rings.\n');
  say('   Saved to %s\n', png);

  say(['\nSummary: %d electrodes on a three-shell head of radius %.0f mm recorded %d samples of ' ...
       'two dipoles at an SNR of %d dB. With EPSILON = %.2f the data gave a signal subspace of ' ...
       'dimension %d. karvelo stored the lead-field SVDs of %d grid points (%.0f mm spacing); ' ...
       'sardovan, scanning from that store, and tressin, computing every lead field itself, ' ...
       'returned the same V1 and V2 to the last bit. The V1 peaks lie %s mm from the true dipoles ' ...
       'and the V2 peaks %s mm; the map is in %s. The whole run took %.1f s.\n'], ...
      nElectrodes, 1000 * headRadius, numel(t), snrDb, EPSILON, signalDim, nPoints, ...
      1000 * spacing, join_numbers(error1), join_numbers(error2), png, toc(started));
end

function [peak, value, distance] = match_peaks(sources, R, peak, value)
  % Orders the peaks so that peak k is the one assigned to source k, by the
  % smallest total distance over all assignments; distance in mm.
  nSources = rows(sources);
  if numel(peak) < nSources
    peak(end + 1:nSources) = peak(end);
    value(end + 1:nSources) = value(end);
  end
  best = Inf;
  for order = perms(1:numel(peak))'
    chosen = order(1:nSources);
    d = sqrt(sum((R(:, peak(chosen)) - sources') .^ 2, 1));
    if sum(d) < best
      best = sum(d);
      assignment = chosen;
      distance = 1000 * d;
    end
  end
  peak = peak(assignment);
  value = value(assignment);
end

function text = join_numbers(values)
  text = strjoin(arrayfun(@(x) sprintf('%.1f', x), values, 'UniformOutput', false), ' and ');
end

function say(varargin)
  printf(varargin{:});
  fflush(stdout);
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
