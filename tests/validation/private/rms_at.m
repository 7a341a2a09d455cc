function r = rms_at(points, V, F)
  % The rms distance of points from the scalp, without moving them: a
  % fit pinned by three of them at a huge weight, one step.
  pin = struct('nasion', points(1, :), 'lpa', points(20, :), 'rpa', points(40, :));
  [~, info] = align_electrodes(points, V, F, 'CapFiducials', pin, 'HeadFiducials', pin, ...
                               'FiducialWeight', 1e14, 'MaxIterations', 1, 'Project', false);
  r = info.rms;
end
