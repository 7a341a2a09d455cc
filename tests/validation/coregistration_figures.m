function coregistration_figures()
  % The figures of docs/heads.md on co-registration: the shipped cap on an
  % ellipsoidal scalp (icosphere(4) stretched to semi-axes 75, 95, 85 mm,
  % 30 mm above the cap's origin), each electrode and landmark at its
  % nearest scalp vertex, moved by a known rotation and translation and
  % jittered, then brought back by align_electrodes. Run from the
  % repository:
  %   octave-cli --eval "addpath('build/mex'); addpath('tests/validation'); coregistration_figures"
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  cap = read_electrodes(fullfile(root, 'data', 'cap64_10-10_electrodes.tsv'));
  [V, F] = icosphere(4, 1);
  V = V .* [75 95 85] + [0 0 30];
  truth = nearest_vertices(cap, V);
  r = 80.6226;
  landmarks = nearest_vertices([0 r 0; -r 0 0; r 0 0], V);
  head = struct('nasion', landmarks(1, :), 'lpa', landmarks(2, :), 'rpa', landmarks(3, :));
  nE = rows(truth);

  printf('10 degrees about a random axis, 20 mm, jitter 2 mm rms; 20 trials each\n');
  printf('%-22s %8s %8s %8s %10s %8s\n', 'case', 'median', '90th', 'max', 'rms resid', 'iters');
  for withFiducials = [true false]
    for jitter = [0 2]
      randn('seed', 1);
      errors = zeros(20, 1); rmsFit = zeros(20, 1); iterations = zeros(20, 1); below = 0;
      for trial = 1:20
        [R, d] = random_motion(10);
        noise = @(n) jitter / sqrt(3) * randn(n, 3);
        moved = truth * R' + d + noise(nE);
        options = {};
        if withFiducials
          m = landmarks * R' + d + noise(3);
          options = {'CapFiducials', struct('Nz', m(1, :), 'LPA', m(2, :), 'RPA', m(3, :)), ...
                     'HeadFiducials', head};
        end
        tic;
        [~, info] = align_electrodes(moved, V, F, options{:});
        errors(trial) = registration_error(info.transform, truth, R, d);
        rmsFit(trial) = info.rms;
        iterations(trial) = info.iterations;
        % The fit's rms against that of the true motion undone.
        below = below + (info.rms <= rms_at(( moved - d) * R, V, F) + 1e-9);
      end
      label = sprintf('%s fiducials, %g mm', ifelse(withFiducials, 'with', 'without'), jitter);
      printf('%-22s %8.2f %8.2f %8.2f %10.2f %8.0f   fit rms <= truth rms in %d of 20\n', label, ...
             median(errors), prctile90(errors), max(errors), median(rmsFit), median(iterations), below);
    end
  end

  printf('\nthe fiducial weight: with fiducials, 2 mm jitter, 40 trials\n');
  for weight = [0 1 3 10 100]
    randn('seed', 1);
    errors = zeros(40, 1);
    for trial = 1:40
      [R, d] = random_motion(10);
      moved = truth * R' + d + 2 / sqrt(3) * randn(nE, 3);
      m = landmarks * R' + d + 2 / sqrt(3) * randn(3, 3);
      [~, info] = align_electrodes(moved, V, F, 'CapFiducials', ...
          struct('Nz', m(1, :), 'LPA', m(2, :), 'RPA', m(3, :)), 'HeadFiducials', head, ...
          'FiducialWeight', weight);
      errors(trial) = registration_error(info.transform, truth, R, d);
    end
    printf('weight %5g: median %.2f, 90th %.2f, largest %.2f mm\n', weight, median(errors), ...
           prctile90(errors), max(errors));
  end

  % 'Scale' from a cap of the wrong size, no jitter.
  for factor = [1.05 0.6]
    [~, info] = align_electrodes(factor * truth, V, F, 'Scale', true);
    printf('cap %.2f times too big: scale found %.4f (exact %.4f)\n', factor, info.scale, 1 / factor);
  end

  printf('\nthe start without fiducials: rotation about a random axis, 20 mm, no jitter\n');
  printf('%8s %14s %14s\n', 'degrees', 'back <2 mm', 'with fiducials');
  for angle = [10 20 30 45 60 90 135 180]
    randn('seed', 2);
    back = [0 0];
    for trial = 1:20
      [R, d] = random_motion(angle);
      moved = truth * R' + d;
      [~, info] = align_electrodes(moved, V, F);
      back(1) = back(1) + (registration_error(info.transform, truth, R, d) < 2);
      m = landmarks * R' + d;
      [~, info] = align_electrodes(moved, V, F, 'CapFiducials', ...
          struct('Nz', m(1, :), 'LPA', m(2, :), 'RPA', m(3, :)), 'HeadFiducials', head);
      back(2) = back(2) + (registration_error(info.transform, truth, R, d) < 2);
    end
    printf('%8d %11d/20 %11d/20\n', angle, back(1), back(2));
  end

  % Time of one call (64 electrodes, 5,120 triangles).
  [R, d] = random_motion(10);
  tic; for k = 1:10, align_electrodes(truth * R' + d, V, F); end
  printf('\none call: %.1f ms\n', 100 * toc);
end

function out = ifelse(condition, yes, no)
  if condition, out = yes; else, out = no; end
end
