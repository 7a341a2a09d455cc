function head_accuracy()
  % head_accuracy: the figures of the README's "Recorded EEG" section, on
  % simulated data with fixed seeds: how well sphere_head finds the sphere of
  % jittered caps, and what the reference of a lead field does to a scan.
  % Run from Octave with build/mex and tests/octave on the path (a minute).
  printf('sphere fit: 64 electrodes, radius 90 mm, frame origin 40 mm below the centre, 20 seeds\n');
  for jitter = [0 1 2 3 5]
    centreError = []; radiusError = []; fitError = [];
    for seed = 1:20
      centre = [2 -3 40];
      head = sphere_head(head_cap(64, 90, centre, jitter, seed));
      centreError(end + 1) = norm(head.centre - centre);
      radiusError(end + 1) = abs(head.radius - 90);
      fitError(end + 1) = head.fitError;
    end
    printf('  jitter %g mm: centre %.2f / %.2f mm, radius %.2f / %.2f mm (median / max), fitError %.2f mm\n', ...
           jitter, median(centreError), max(centreError), median(radiusError), max(radiusError), median(fitError));
  end

  printf('reference: one dipole at 20 dB, 20 positions, sardovan on the store of each lead field\n');
  folder = tempname();
  mkdir(folder);
  head = sphere_head(head_cap(64, 90, [2 -3 40], 3, 1));
  grid = source_grid(head, 5);
  none = lead_field(head, grid, 'Reference', 'none');
  leadFields = {none - mean(none, 1), none, none - none(5, :)};
  names = {'average', 'none', 'electrode 5'};
  stores = cell(1, 3);
  for k = 1:3
    stores{k} = fullfile(folder, sprintf('%d.store', k));
    write_lead_field_store(stores{k}, leadFields{k});
  end
  randn('state', 2);
  rand('state', 2);
  candidates = find(sqrt(sum((grid - head.centre) .^ 2, 2)) < 60);
  nTrials = 20;
  errors = zeros(nTrials, 3, 3);
  for trial = 1:nTrials
    source = candidates(randi(numel(candidates)));
    orientation = randn(3, 1);
    V = none(:, 3 * source - 2:3 * source) * (orientation / norm(orientation)) * sin(2 * pi * (1:100) / 17);
    V += 0.1 * std(V(:)) * randn(size(V));
    data = {V - mean(V, 1), V, V - V(5, :)};
    for d = [1 3]
      for l = 1:3
        [~, V1] = evalc('sardovan(1:64, head.electrodes'', [], [], [], grid'', data{d}, 0.9, stores{l})');
        [~, best] = max(V1);
        errors(trial, d, l) = norm(grid(best, :) - grid(source, :));
      end
    end
  end
  for d = [1 3]
    for l = 1:3
      printf('  data %s, lead field %s: %.1f / %.1f mm (median / max)\n', names{d}, names{l}, ...
             median(errors(:, d, l)), max(errors(:, d, l)));
    end
  end
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
