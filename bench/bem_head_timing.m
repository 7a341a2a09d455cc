function bem_head_timing(fn, level)
  % bem_head_timing(fn, level): one call of bem_head (64 electrodes at
  % random directions) or of bem_matrices on three icospheres of
  % 20 * 4^level triangles each (radii 0.09, 0.081, 0.072 m), timed; run it
  % under /usr/bin/time -v for the peak memory, e.g.
  %   /usr/bin/time -v octave-cli --eval "addpath('build/mex'); addpath('demo'); ...
  %     addpath('bench'); bem_head_timing('bem_head', 3)"
  % fn 'none' measures Octave alone.
  R = 0.09;
  radii = [1.0 0.9 0.8] * R;
  for s = 1:3
    [V{s}, F{s}] = icosphere(level, radii(s));
  end
  rand('state', 7);
  D = rand(64, 3) - 0.5;
  E = R * D ./ sqrt(sum(D .^ 2, 2));
  tic;
  if strcmp(fn, 'bem_head')
    head = bem_head('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, E);
  elseif strcmp(fn, 'bem_matrices')
    [B, B3, CoG, Triangles] = bem_matrices('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3});
  end
  printf('%s, 3 x %d triangles: %.2f s\n', fn, 20 * 4 ^ level, toc);
end
