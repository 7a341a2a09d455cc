% Long recordings from Octave: tressin, music_scan and rap_music on 128
% electrodes x nSamples (default 200,000) and a small grid (500 points),
% each against Octave's own v * v' of the same data, the calls interleaved in
% one run and each figure the median of `repeats` (default 5) calls: wall
% time, and the CPU time of the process (all its threads, the BLAS's too),
% which holds better on a machine shared with other work.
%
%   octave-cli --eval "addpath('build/mex'); addpath('demo'); addpath('bench'); long_recording_timing()"
function long_recording_timing(nSamples, repeats)
  if nargin < 1, nSamples = 200000; end
  if nargin < 2, repeats = 5; end
  rand('seed', 1); randn('seed', 1);
  cap = electrode_cap(128, 0.09);
  grid = random_grid(500);
  [~, L] = evalc('pemrick(grid, cap)');
  t = (1:nSamples) / 1000;
  s = [sin(2 * pi * 7 * t); cos(2 * pi * 11 * t); sin(2 * pi * 3 * t + 1)];
  v = L(:, [3 * 40 - 2, 3 * 200 - 1, 3 * 410]) * s;
  v = v + 0.05 * sqrt(mean(v(:) .^ 2)) * randn(size(v));
  args = {1:128, cap', [], [], [], grid', v, 0.9, ''};

  calls = {'v * v''',             @() gram(v);
           'tressin',             @() quietly(@tressin, args{:});
           'music_scan',          @() music_scan(L, grid, v);
           'music_scan, seven''s', @() music_scan(L, grid, v, 'Reference', 'none', ...
                                                  'Demean', false, 'Epsilon', 0.9);
           'rap_music, 3',        @() rap_music(L, grid, v, 3)};
  wall = zeros(repeats, rows(calls));
  cpu = wall;
  for r = 1:repeats
    for c = 1:rows(calls)
      cpuStart = cputime();
      start = tic();
      calls{c, 2}();
      wall(r, c) = toc(start);
      cpu(r, c) = cputime() - cpuStart;
    end
  end
  wall = median(wall, 1);
  cpu = median(cpu, 1);
  printf('128 electrodes x %d samples, 500 grid points, median of %d\n', nSamples, repeats);
  printf('%-22s %10s %10s %10s %10s\n', 'call', 'wall (s)', 'x v * v''', 'CPU (s)', 'x v * v''');
  for c = 1:rows(calls)
    printf('%-22s %10.4f %10.2f %10.4f %10.2f\n', calls{c, 1}, wall(c), wall(c) / wall(1), ...
           cpu(c), cpu(c) / cpu(1));
  end
end

% Octave's own v * v' (a statement, so that Octave sees the product of v
% with its own transpose and calls the BLAS's symmetric rank-k update; inside
% an anonymous function it forms v' first).
function c = gram(v)
  c = v * v';
end

% Calls fn(args...) with what it prints collected and dropped.
function quietly(fn, varargin)
  evalc('fn(varargin{:});');
end

function R = random_grid(count)
  R = zeros(0, 3);
  while rows(R) < count
    p = (rand(count, 3) * 2 - 1) * 0.07;
    R = [R; p(sum(p .^ 2, 2) < 0.07 ^ 2, :)];
  end
  R = R(1:count, :);
end
