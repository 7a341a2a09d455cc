function units_agreement()
  % units_agreement: the figures of docs/recorded-eeg.md ("Units and
  % channels"): the same simulated study (64 electrodes, 2 dipoles, 10 dB,
  % recorded_fixture seed 5) with the head in m and in mm. Run from Octave
  % with build/mex and tests/octave on the path (a few seconds).
  f = recorded_fixture(5, 2, 'none');
  metres = sphere_head(f.electrodes, 'Unit', 'm');
  millimetres = sphere_head(1000 * f.electrodes, 'Unit', 'mm');
  grid = f.grid(1:7:end, :);
  L = lead_field(metres, grid);
  Lmm = lead_field(millimetres, 1000 * grid);
  printf('lead field in V per A.m: max |L(mm) - L(m)| / max |L(m)| = %.2g\n', ...
         max(abs(Lmm(:) - L(:))) / max(abs(L(:))));
  for refine = [false true]
    a = rap_music(metres, f.grid, f.data, 2, 'Refine', refine);
    b = rap_music(millimetres, 1000 * f.grid, f.data, 2, 'Refine', refine);
    for j = 1:2
      printf(['refine %d, dipole %d: |position(mm) / 1000 - position(m)| = %.2g m, moments ' ...
              'differ by %.2g of their largest, rms %.3g A.m\n'], refine, j, ...
             norm(b(j).position / 1000 - a(j).position), ...
             max(abs(b(j).moment - a(j).moment)) / max(abs(a(j).moment)), sqrt(mean(a(j).moment .^ 2)));
    end
  end
  printf('simulated moments: rms %.3g and %.3g A.m\n', sqrt(mean(f.moment .^ 2, 2)));
  unknown = rap_music(sphere_head(1000 * f.electrodes), 1000 * f.grid, f.data, 2, 'Refine', false);
  known = rap_music(millimetres, 1000 * f.grid, f.data, 2, 'Refine', false);
  printf('mm head without ''Unit'': moments %.6g times those in A.m\n', ...
         sqrt(mean(unknown(1).moment .^ 2)) / sqrt(mean(known(1).moment .^ 2)));
end
