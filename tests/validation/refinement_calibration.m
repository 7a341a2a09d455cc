% refinement_calibration(nDraws, kind, snr): how often rap_music's reported
% 95 % ellipsoid (positionCovariance) holds the true position, over nDraws
% noise draws of one dipole layout (refine_case seed 6: 2 dipoles correlated
% 0.5, 64 electrodes, 8 mm grid). Prints, per dipole, the share of draws
% whose squared Mahalanobis distance is within the chi-square(3) quantiles
% of 50, 90 and 95 %, and the mean squared distance (3 when calibrated).
%
%   octave-cli --eval "addpath('build/mex'); addpath('tests/octave'); \
%     addpath('tests/validation'); refinement_calibration(200, 'sphere', 10)"
function refinement_calibration(nDraws, kind, snr)
  levels = [0.5 0.9 0.95];
  quantiles = [2.365973884375338 6.251388631170325 7.814727903251178];
  distances = zeros(nDraws, 2);
  for draw = 1:nDraws
    c = refine_case(6, 2, 64, 0.008, snr, kind, draw);
    dipoles = rap_music(c.head, c.grid, c.data, 2);
    order = match_dipoles(reshape([dipoles.position], 3, [])', c.position);
    for j = 1:2
      e = dipoles(order(j)).position - c.position(j, :);
      distances(draw, j) = e / dipoles(order(j)).positionCovariance * e';
    end
  end
  printf('| dipole | within 50 %% | within 90 %% | within 95 %% | mean squared distance |\n|---|---|---|---|---|\n');
  for j = 1:2
    printf('| %d | %.1f %% | %.1f %% | %.1f %% | %.2f |\n', j, 100 * mean(distances(:, j) <= quantiles(1)), ...
           100 * mean(distances(:, j) <= quantiles(2)), 100 * mean(distances(:, j) <= quantiles(3)), ...
           mean(distances(:, j)));
  end
end
