function study = eegscan_demo(outputFolder)
  % study = eegscan_demo([outputFolder]): a small source-localisation study.
  %
  % The shipped 64-electrode cap (10-10 positions, read with
  % read_electrodes) as measured, with a few mm of scatter; three current
  % dipoles with overlapping time courses; average-referenced data with
  % noise at 10 dB SNR. On a spherical head fitted to the cap (sphere_head)
  % and on a BEM head of three icosphere surfaces fitted to it (bem_head):
  % a lattice of candidate points (source_grid), the MUSIC map
  % (music_scan) and the dipoles one after another (rap_music), each
  % against the truth in a table of localisation, orientation and moment
  % errors. The map of the sphere study is drawn with plot_music_map into
  % eegscan_music_map.png (and the BEM one into eegscan_music_map_bem.png)
  % in outputFolder (default: the current folder). Needs no display.
  %
  % study: for each head (fields sphere and bem) the grid spacing and, per
  % dipole, the localisation error (mm), orientation error (degrees) and
  % moment error (%), and the figure files.
  if nargin < 1
    outputFolder = pwd;
  end
  started = tic;
  root = fileparts(fileparts(mfilename('fullpath')));
  fprintf('eegscan demo: a small study of three dipoles with a 64-electrode cap\n\n');

  % 1. The cap, as measured: the 10-10 positions of the shipped file with
  % 2 mm of scatter in the distance from the head's centre.
  [positions, labels, unit] = read_electrodes(fullfile(root, 'data', 'cap64_10-10_electrodes.tsv'));
  metres = struct('mm', 1e-3, 'cm', 1e-2, 'm', 1);
  positions = positions * metres.(unit);
  seed(7);
  fileCentre = [0 0 0.04];
  outward = (positions - fileCentre) ./ repmat(sqrt(sum((positions - fileCentre) .^ 2, 2)), 1, 3);
  measured = positions + 0.002 * repmat(randn(size(positions, 1), 1), 1, 3) .* outward;
  fprintf(['1. Cap: %d electrodes (%s ... %s) read from data/cap64_10-10_electrodes.tsv (%s), ' ...
           'head frame: x right, y nose, z up;\n   each moved by 2 mm rms along its radius, as a measured cap would be.\n'], ...
          numel(labels), labels{1}, labels{end}, unit);

  % 2. The sources: three dipoles, off the lattice, with time courses that
  % overlap (bursts of 10, 7 and 12 Hz), in A.m.
  sources = [-0.0337 0.0112 0.0861; 0.0448 -0.0063 0.0437; 0.0071 -0.0512 0.0589];
  orientations = [0.3 0.5 0.81; 0.72 -0.25 0.65; -0.2 -0.75 0.63];
  orientations = orientations ./ repmat(sqrt(sum(orientations .^ 2, 2)), 1, 3);
  sampleRate = 250;
  t = (0:249) / sampleRate;
  burst = @(centre, width, hertz, phase) exp(-((t - centre) / width) .^ 2) .* sin(2 * pi * hertz * t + phase);
  waves = [25e-9 * burst(0.40, 0.15, 10, 0); 30e-9 * burst(0.50, 0.18, 7, 0.5); 20e-9 * burst(0.60, 0.15, 12, 1.2)];
  nDipoles = size(sources, 1);
  moments = zeros(3 * nDipoles, numel(t));     % x, y, z rows of dipole 1, then dipole 2, ...
  for k = 1:nDipoles
    moments(3 * k - 2:3 * k, :) = orientations(k, :)' * waves(k, :);
  end
  overlap = corrcoef(abs(waves'));
  fprintf(['2. Sources: %d dipoles of %s nA.m peak, bursts of 10, 7 and 12 Hz over %d samples at %d Hz;\n' ...
           '   their envelopes correlate by %.2f to %.2f.\n'], nDipoles, ...
          join_numbers(1e9 * max(abs(waves), [], 2)', '%.0f', ', '), numel(t), sampleRate, ...
          min(overlap(~eye(nDipoles))), max(overlap(~eye(nDipoles))));

  spacing = 0.005;
  snrDb = 10;

  % 3. Sphere head fitted to the cap.
  clock = tic;
  head = sphere_head(measured);
  fprintf(['\n3. Sphere head: fitted centre (%.1f, %.1f, %.1f) mm, radius %.1f mm, the electrodes %.1f mm rms ' ...
           'from it;\n   shells at %s mm.\n'], 1000 * head.centre, 1000 * head.radius, 1000 * head.fitError, ...
          join_numbers(1000 * head.shellRadii, '%.1f', ', '));
  study.sphere = run_head('sphere', head, measured, sources, orientations, moments, waves, spacing, snrDb, 11);
  fprintf('   %.1f s in all.\n', toc(clock));

  % 4. BEM head: three icospheres of 1,280 triangles on the fitted sphere's
  % shells, the electrodes as measured placed on the outer one.
  clock = tic;
  shells = sort(head.shellRadii, 'descend');
  surfaces = cell(2, 3);
  for s = 1:3
    [V, F] = icosphere(3, shells(s));
    surfaces{1, s} = V + repmat(head.centre, size(V, 1), 1);
    surfaces{2, s} = F;
  end
  bemHead = bem_head('quillet', surfaces{:}, measured);
  fprintf(['\n4. BEM head: three icospheres of %d triangles on those shells (bem_head, %.1f s); the electrodes ' ...
           'moved onto the scalp\n   by %.1f mm rms.\n'], size(surfaces{2, 1}, 1), toc(clock), ...
          1000 * sqrt(mean(bemHead.electrodeShift .^ 2)));
  study.bem = run_head('BEM', bemHead, measured, sources, orientations, moments, waves, spacing, snrDb, 12);
  fprintf('   %.1f s in all.\n', toc(clock));

  % 5. The table.
  fprintf('\n5. Localisation errors (the nearest grid point can be up to %.1f mm from a dipole):\n', ...
          1000 * spacing * sqrt(3) / 2);
  fprintf('   %-7s %-7s %-24s %-24s %9s %12s %8s\n', 'head', 'dipole', 'true position (mm)', ...
          'found at (mm)', 'error', 'orientation', 'moment');
  for model = {'sphere', 'bem'}
    result = study.(model{1});
    for k = 1:nDipoles
      fprintf('   %-7s %-7d %-24s %-24s %6.1f mm %8.1f deg %6.1f %%\n', result.name, k, ...
              point_text(1000 * sources(k, :)), point_text(1000 * result.found(k, :)), ...
              result.locationError(k), result.orientationError(k), result.momentError(k));
    end
  end
  fprintf(['   error: distance of the found dipole (refined between the grid points) from the true one;\n' ...
           '   orientation: angle between the found and the true orientation; moment: rms difference of the\n' ...
           '   fitted moment time course (orientation times amplitude) from the true one, relative to the true one.\n']);

  % 6. The figures.
  if ~exist(outputFolder, 'dir')
    mkdir(outputFolder);
  end
  files = {fullfile(outputFolder, 'eegscan_music_map.png'), fullfile(outputFolder, 'eegscan_music_map_bem.png')};
  heads = {head, bemHead};
  models = {'sphere', 'bem'};
  for m = 1:2
    result = study.(models{m});
    h = plot_music_map(result.grid, result.V1, 'Head', heads{m}, 'Sources', sources, 'Dipoles', result.dipoles, ...
                       'Label', 'MUSIC V1', 'File', files{m}, 'Title', ...
                       sprintf('%s head: MUSIC map of three dipoles, 64 electrodes, average reference, %d dB SNR', ...
                               result.name, snrDb));
    close(h);
    study.(models{m}).figure = files{m};
  end
  fprintf('\n6. Maps (a row of three slices through each dipole rap_music found; true dipoles as red crosses,\n');
  fprintf('   rap_music''s as numbered rings with their orientation): %s\n', files{1});
  fprintf('                                                          %s\n', files{2});
  fprintf('\nThe whole study took %.1f s.\n', toc(started));
end

function result = run_head(name, head, measured, sources, orientations, moments, waves, spacing, snrDb, noiseSeed)
  % Simulates the recording with this head's lead fields, scans its grid
  % and fits the dipoles; errors against the truth.
  result.name = name;
  result.spacing = 1000 * spacing;
  % The potentials of the dipoles at the electrodes against a reference at
  % infinity, with white noise on each electrode; then the average
  % reference, as most recordings are analysed.
  L = lead_field(head, sources, 'Reference', 'none');
  signal = L * moments;
  seed(noiseSeed);
  noise = randn(size(signal));
  referenced = @(x) x - repmat(mean(x, 1), size(x, 1), 1);
  power = mean(mean(referenced(signal) .^ 2));
  noise = noise * sqrt(power / mean(mean(referenced(noise) .^ 2)) / 10 ^ (snrDb / 10));
  data = referenced(signal + noise);
  grid = source_grid(head, spacing);
  fprintf('   Data: %.1f uV rms of signal, noise at %d dB SNR, average reference. Grid: %d points %.0f mm apart.\n', ...
          1e6 * sqrt(power), snrDb, size(grid, 1), 1000 * spacing);

  % The scans take the head and compute lead fields block by block, never
  % holding them for the whole grid. A BEM lead field costs more than a
  % sphere's: with memory to spare (64 x 3 x 11,000 doubles here, 17 MB),
  % music_scan is faster on the matrix computed once.
  source = head;
  clock = tic;
  if strcmp(head.kind, 'bem')
    source = lead_field(head, grid);
    fprintf('   lead_field of the grid, for music_scan: %.2f s.\n', toc(clock));
  end
  clock = tic;
  [V1, ~, info] = music_scan(source, grid, data, 'SignalDimension', size(sources, 1));
  scanTime = toc(clock);
  % rap_music takes the head either way: with lead fields at any point it
  % moves each dipole from its grid point to where the data place it.
  clock = tic;
  dipoles = rap_music(head, grid, data, size(sources, 1));
  rapTime = toc(clock);
  fprintf(['   music_scan: %.2f s, signal dimension %d (squared-eigenvalue shares %s ...); ' ...
           'rap_music: %.2f s, explained variance %.1f %%.\n'], scanTime, info.signalDimension, ...
          join_numbers(info.shares(1:4)', '%.3f', ' '), rapTime, 100 * dipoles(1).explainedVariance);

  % Each true dipole against the found one assigned to it (the assignment
  % of least total distance).
  found = reshape([dipoles.position], 3, [])';
  order = best_assignment(sources, found);
  dipoles = dipoles(order);
  result.found = found(order, :);
  result.dipoles = dipoles;
  result.grid = grid;
  result.V1 = V1;
  nDipoles = size(sources, 1);
  for k = 1:nDipoles
    result.locationError(k) = 1000 * norm(result.found(k, :) - sources(k, :));
    o = dipoles(k).orientation(:)' / norm(dipoles(k).orientation);
    result.orientationError(k) = acosd(min(1, abs(dot(o, orientations(k, :)))));
    fitted = o' * dipoles(k).moment(:)';
    truth = moments(3 * k - 2:3 * k, :);
    result.momentError(k) = 100 * norm(fitted - truth, 'fro') / norm(truth, 'fro');
  end
end

function order = best_assignment(truth, found)
  % The permutation of the found points nearest to the true ones in total.
  candidates = perms(1:size(found, 1));
  best = Inf;
  for c = 1:size(candidates, 1)
    chosen = candidates(c, 1:size(truth, 1));
    total = sum(sqrt(sum((found(chosen, :) - truth) .^ 2, 2)));
    if total < best
      best = total;
      order = chosen;
    end
  end
end

function seed(n)
  % The same numbers on every run of the same host.
  if exist('OCTAVE_VERSION', 'builtin')
    randn('state', n);
  else
    rng(n);
  end
end

function text = point_text(p)
  text = sprintf('(%.1f, %.1f, %.1f)', p);
end

function text = join_numbers(values, format, separator)
  text = strjoin(arrayfun(@(x) sprintf(format, x), values, 'UniformOutput', false), separator);
end
