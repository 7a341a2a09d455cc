function rap_music_refine_memory(nSamples, what)
  % rap_music_refine_memory(nSamples, what): one rap_music call with refinement
  % (the curvature's uncertainty included) on a long recording, 128
  % electrodes x nSamples (default 500,000) on a three-shell sphere head,
  % three dipoles on an 8 mm grid; prints the call's time. Run it under
  % /usr/bin/time -v for the peak memory, beside what 'none' (the data
  % alone, no call) gives:
  %   /usr/bin/time -v octave-cli --eval "addpath('build/mex'); addpath('bench'); ...
  %     rap_music_refine_memory(500000)"
  %   /usr/bin/time -v octave-cli --eval "addpath('build/mex'); addpath('bench'); ...
  %     rap_music_refine_memory(500000, 'none')"
  if nargin < 1, nSamples = 500000; end
  if nargin < 2, what = 'rap_music'; end
  rand('state', 3); randn('state', 3);
  k = (0:127)';
  z = 1 - (k + 0.5) / 128 * (1 - cosd(115));
  azimuth = k * pi * (3 - sqrt(5));
  cap = 0.09 * [sqrt(1 - z .^ 2) .* cos(azimuth), sqrt(1 - z .^ 2) .* sin(azimuth), z];
  head = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09);
  grid = source_grid(head, 0.008);
  position = [0.03 0 0.03; -0.03 0.02 0.02; 0 -0.03 0.04];
  L = lead_field(head, position, 'Reference', 'none');
  t = (1:nSamples) / 1000;
  s = 1e-8 * [sin(2 * pi * 7 * t); cos(2 * pi * 11 * t); sin(2 * pi * 3 * t + 1)];
  v = L * kron(eye(3), [1; 0; 0]) * s;
  clear s t;
  % The noise a block of samples at a time: no temporary of the data's size.
  level = 0.1 * sqrt(sumsq(v(:)) / numel(v));
  for first = 1:50000:nSamples
    columns = first:min(first + 49999, nSamples);
    v(:, columns) += level * randn(128, numel(columns));
  end
  if strcmp(what, 'none')
    printf('data of 128 x %d samples made, no call\n', nSamples);
    return;
  end
  start = tic();
  dipoles = rap_music(head, grid, v, 3);
  printf('rap_music with refinement, 128 x %d samples: %.2f s, first position covariance trace %.3g\n', ...
         nSamples, toc(start), trace(dipoles(1).positionCovariance));
end
