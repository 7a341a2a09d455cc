function coregistration_starts(trials)
  % Does a search from several starts bring the cap without fiducials back
  % closer? The experiment of coregistration_figures (the shipped cap on
  % the ellipsoidal scalp, 10 degrees about a random axis, 20 mm, 2 mm rms
  % jitter, randn seed 1): after align_electrodes' own fit, iterative
  % closest point again from that fit turned by +-10 and +-20 degrees about
  % the head's x, y and z axes through the cap's centroid (the start given
  % as three of the cap's electrodes and where the turned fit puts them,
  % at 'FiducialWeight' 0, so that they set the start only), keeping the
  % fit of least rms distance. Prints the error of the plain fit and of the
  % best of the starts, and the rms of each against that of the true
  % motion undone. Beside them, a trimmed fit: align_electrodes again on
  % the 80 % of the electrodes nearest the scalp after the plain fit, from
  % the plain fit (its motion then applied to all). Run from the repository:
  %   octave-cli --eval "addpath('build/mex'); addpath('tests/validation'); coregistration_starts(20)"
  if nargin < 1
    trials = 20;
  end
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  cap = read_electrodes(fullfile(root, 'data', 'cap64_10-10_electrodes.tsv'));
  [V, F] = icosphere(4, 1);
  V = V .* [75 95 85] + [0 0 30];
  truth = nearest_vertices(cap, V);
  nE = rows(truth);
  pins = [1 20 40];
  turns = {};
  for a = [10 -10 20 -20]
    for k = 1:3
      turns{end + 1} = rotation(k, a); %#ok<AGROW>
    end
  end
  randn('seed', 1);
  plain = zeros(trials, 1); best = zeros(trials, 1); rmsPlain = zeros(trials, 1);
  rmsBest = zeros(trials, 1); rmsTruth = zeros(trials, 1); changed = 0; trimmed = zeros(trials, 1);
  for trial = 1:trials
    [R, d] = random_motion(10);
    moved = truth * R' + d + 2 / sqrt(3) * randn(nE, 3);
    [fitted, info] = align_electrodes(moved, V, F, 'Project', false);
    plain(trial) = registration_error(info.transform, truth, R, d);
    rmsPlain(trial) = info.rms;
    bestRms = info.rms; bestTransform = info.transform;
    centre = mean(fitted, 1);
    for k = 1:numel(turns)
      Q = turns{k};
      start = (fitted(pins, :) - centre) * Q' + centre;
      capPins = struct('nasion', moved(pins(1), :), 'lpa', moved(pins(2), :), 'rpa', moved(pins(3), :));
      headPins = struct('nasion', start(1, :), 'lpa', start(2, :), 'rpa', start(3, :));
      [~, other] = align_electrodes(moved, V, F, 'CapFiducials', capPins, ...
                                    'HeadFiducials', headPins, 'FiducialWeight', 0, 'Project', false);
      if other.rms < bestRms - 1e-9
        bestRms = other.rms; bestTransform = other.transform;
      end
    end
    [~, order] = sort(info.residual);
    keep = order(1:round(0.8 * nE));
    capPins = struct('nasion', moved(keep(1), :), 'lpa', moved(keep(2), :), 'rpa', moved(keep(3), :));
    fitPins = struct('nasion', fitted(keep(1), :), 'lpa', fitted(keep(2), :), 'rpa', fitted(keep(3), :));
    [~, trim] = align_electrodes(moved(keep, :), V, F, 'CapFiducials', capPins, ...
                                 'HeadFiducials', fitPins, 'FiducialWeight', 0, 'Project', false);
    trimmed(trial) = registration_error(trim.transform, truth, R, d);
    changed = changed + any(abs(bestTransform(:) - info.transform(:)) > 1e-9);
    best(trial) = registration_error(bestTransform, truth, R, d);
    rmsBest(trial) = bestRms;
    rmsTruth(trial) = rms_at((moved - d) * R, V, F);
  end
  printf('%d trials; a start other than the plain fit won in %d, lowering the rms by at most %.4f mm\n', ...
         trials, changed, max(rmsPlain - rmsBest));
  printf('%-22s %8s %8s %8s %12s\n', 'fit', 'median', '90th', 'max', 'median rms');
  printf('%-22s %8.2f %8.2f %8.2f %12.3f\n', 'plain', median(plain), prctile90(plain), ...
         max(plain), median(rmsPlain));
  printf('%-22s %8.2f %8.2f %8.2f %12.3f\n', 'best of 13 starts', median(best), ...
         prctile90(best), max(best), median(rmsBest));
  printf('%-22s %8.2f %8.2f %8.2f\n', 'trimmed to 80 %', median(trimmed), prctile90(trimmed), ...
         max(trimmed));
  printf('%-22s %8s %8s %8s %12.3f\n', 'true motion undone', '', '', '', median(rmsTruth));
  printf('fit rms <= true motion''s rms: plain %d, best of starts %d of %d\n', ...
         sum(rmsPlain <= rmsTruth + 1e-9), sum(rmsBest <= rmsTruth + 1e-9), trials);
end

function Q = rotation(axis, degrees)
  a = degrees * pi / 180; c = cos(a); s = sin(a);
  switch axis
    case 1, Q = [1 0 0; 0 c -s; 0 s c];
    case 2, Q = [c 0 s; 0 1 0; -s 0 c];
    otherwise, Q = [c -s 0; s c 0; 0 0 1];
  end
end
