function test_align_electrodes()
  % align_electrodes through the host: the shipped cap placed on an
  % ellipsoidal scalp, moved by 10 degrees and 20 mm and jittered by 2 mm
  % rms, comes back within 2 mm rms with the fiducials of the cap's sidecar
  % (under read_electrodes' names); without fiducials it comes back exactly
  % when not jittered, and within the few mm the data allow when jittered
  % (docs/heads.md); info.transform moves other points as the fit moved the
  % cap; the options and the refusals.
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  [cap, ~, unit] = read_electrodes(fullfile(root, 'data', 'cap64_10-10_electrodes.tsv'));
  assert(strcmp(unit, 'mm'));
  [V, F] = icosphere(4, 1);
  V = V .* [75 95 85] + [0 0 30];               % a head-like scalp, mm, no two axes alike
  % The truth: each electrode and landmark at its nearest scalp vertex
  % (vertices lie exactly on the scalp, about 5 mm apart).
  truth = nearest_vertices(cap, V);
  r = 80.6226;                                   % data/cap64_10-10_coordsystem.json
  landmarks = nearest_vertices([0 r 0; -r 0 0; r 0 0], V);
  headFiducials = struct('nasion', landmarks(1, :), 'lpa', landmarks(2, :), 'rpa', landmarks(3, :));
  nE = rows(truth);
  randn('seed', 5);
  errors = zeros(5, 3);   % with fiducials, without, without and no jitter
  for seed = 1:5
    axis = randn(1, 3); axis = axis / norm(axis);
    direction = randn(1, 3); direction = 20 * direction / norm(direction);
    R = rotation(axis, 10 * pi / 180);
    move = @(p) p * R' + direction + 2 / sqrt(3) * randn(size(p));
    moved = move(truth);
    [~, info] = align_electrodes(truth * R' + direction, V, F);
    errors(seed, 3) = registration_error(info, truth, R, direction);
    capFiducials = struct('FidNz', move(headFiducials.nasion), 'FidT9', move(headFiducials.lpa), ...
                          'FidT10', move(headFiducials.rpa));
    for withFiducials = [true false]
      if withFiducials
        [aligned, info] = align_electrodes(moved, V, F, 'CapFiducials', capFiducials, ...
                                           'HeadFiducials', headFiducials);
        assert(strcmp(info.start, 'fiducials'));
      else
        [aligned, info] = align_electrodes(moved, V, F);
        assert(strcmp(info.start, 'principal axes'));
      end
      errors(seed, 2 - withFiducials) = registration_error(info, truth, R, direction);
      assert(info.converged && info.scale == 1);
      expect_close(info.rms, sqrt(mean(info.residual .^ 2)), 1e-12);
      expect_close(info.transform(1:3, 1:3), info.scale * info.rotation, 1e-15);
      expect_close(info.rotation' * info.rotation, eye(3), 1e-12);
      assert(isequal(size(aligned), [nE 3]) && isequal(size(info.residual), [nE 1]));
      % Projected: every electrode on the scalp.
      assert(max(distance_to_faces(aligned, V, F)) < 1e-9);
    end
  end
  pooled = sqrt(mean(errors .^ 2));
  assert(pooled(1) < 2 && pooled(2) < 8 && all(errors(:, 3) < 1e-3), ...
         'registration errors (mm rms): %s', mat2str(errors, 3));

  % 'Project', false returns the moved electrodes; the residual is their
  % distance from their projections.
  [free, info] = align_electrodes(moved, V, F, 'Project', false);
  expect_close(free, [moved ones(nE, 1)] * info.transform(1:3, :)', 1e-9);
  projected = align_electrodes(moved, V, F);
  expect_close(info.residual, sqrt(sum((projected - free) .^ 2, 2)), 1e-9);
  % 'Scale' finds a cap 5 % too big.
  [~, info] = align_electrodes(1.05 * truth, V, F, 'Scale', true);
  assert(abs(info.scale * 1.05 - 1) < 0.01, 'scale %g', info.scale);

  % Refusals.
  ok = {cap, V, F};
  id = @(kind) ['eegscan:align_electrodes:' kind];
  expect_error(@() align_electrodes(cap, V), id('inputCount'));
  expect_error(@() call_with_outputs(3, @align_electrodes, ok{:}), id('outputCount'));
  expect_error(@() align_electrodes(cap', V, F), id('badShape'));
  expect_error(@() align_electrodes(cap, V', F), id('badShape'));
  expect_error(@() align_electrodes(cap, V, F(:, 1:2)), id('badShape'));
  expect_error(@() align_electrodes(cap(1:2, :), V, F), id('badInput'));
  expect_error(@() align_electrodes([cap; NaN 0 0], V, F), id('badInput'));
  expect_error(@() align_electrodes(cap / 1000, V, F), id('badInput'));          % metres on mm
  expect_error(@() align_electrodes(cap, V, [F; F(1, :) + 0.5]), id('badIndex'));
  expect_error(@() align_electrodes(cap, V, F(2:end, :)), id('notClosed'));       % an open scalp
  expect_error(@() align_electrodes(ok{:}, 'CapFiducials', capFiducials), id('badOption'));
  expect_error(@() align_electrodes(ok{:}, 'Scale', 2), id('badOption'));
  expect_error(@() align_electrodes(ok{:}, 'Shift', 1), id('badOption'));
  expect_error(@() align_electrodes(ok{:}, 'FiducialWeight', -1), id('badInput'));
  expect_error(@() align_electrodes(ok{:}, 'MaxIterations', 0.5), id('badInput'));
  unknown = setfield(capFiducials, 'Cz', [0 0 1]);
  expect_error(@() align_electrodes(ok{:}, 'CapFiducials', unknown, 'HeadFiducials', headFiducials), ...
               id('badInput'));
  twice = setfield(capFiducials, 'Nz', [0 0 1]);
  expect_error(@() align_electrodes(ok{:}, 'CapFiducials', twice, 'HeadFiducials', headFiducials), ...
               id('badInput'));
  expect_error(@() align_electrodes(ok{:}, 'CapFiducials', rmfield(capFiducials, 'FidT10'), ...
                                    'HeadFiducials', headFiducials), id('badInput'));
  expect_error(@() align_electrodes(ok{:}, 'CapFiducials', struct('Nz', [1 2]), ...
                                    'HeadFiducials', headFiducials), id('badInput'));
  disp('test_align_electrodes passed');
end

function e = registration_error(info, truth, R, direction)
  % The recovered motion composed with the known one, on the true positions.
  back = [truth * R' + direction, ones(rows(truth), 1)] * info.transform(1:3, :)';
  e = sqrt(mean(sum((back - truth) .^ 2, 2)));
end

function R = rotation(axis, angle)
  K = [0 -axis(3) axis(2); axis(3) 0 -axis(1); -axis(2) axis(1) 0];
  R = eye(3) + sin(angle) * K + (1 - cos(angle)) * K * K;
end

function nearest = nearest_vertices(points, V)
  [~, k] = min((points(:, 1) - V(:, 1)') .^ 2 + (points(:, 2) - V(:, 2)') .^ 2 + ...
               (points(:, 3) - V(:, 3)') .^ 2, [], 2);
  nearest = V(k, :);
end

function d = distance_to_faces(points, V, F)
  % For each point, the smallest distance to the plane of a triangle whose
  % inside (barycentric coordinates >= -1e-9) holds the point's foot: 0 for
  % a point on the surface.
  A = V(F(:, 1), :); e1 = V(F(:, 2), :) - A; e2 = V(F(:, 3), :) - A;
  n = cross(e1, e2, 2);
  d = zeros(rows(points), 1);
  for i = 1:rows(points)
    w = points(i, :) - A;
    s = dot(cross(w, e2, 2), n, 2) ./ dot(n, n, 2);
    t = dot(cross(e1, w, 2), n, 2) ./ dot(n, n, 2);
    inside = s >= -1e-9 & t >= -1e-9 & s + t <= 1 + 1e-9;
    d(i) = min(abs(dot(w, n, 2)(inside)) ./ sqrt(dot(n(inside, :), n(inside, :), 2)));
  end
end
