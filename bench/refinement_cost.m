function refinement_cost(kinds)
  % refinement_cost(kinds): what rap_music's refinement costs against one
  % music_scan of the same grid, 3 dipoles, 128 electrodes, 10 dB, heads in
  % kinds ({'sphere', 'bem'}), grids of about 20,000 points (4.2 mm lattice
  % inside the innermost compartment). Refinement's cost is rap_music with
  % refinement minus rap_music without, best of three calls each; a
  % 'Bootstrap', 20 call is timed once. Run from Octave with build/mex,
  % tests/octave, tests/validation and demo on the path.
  for kind = kinds
    c = refine_case(7, 3, 128, 0.0042, 10, kind{1});
    scan = inf; grid = inf; refined = inf;
    for k = 1:3
      tic; music_scan(c.head, c.grid, c.data); scan = min(scan, toc);
      tic; rap_music(c.head, c.grid, c.data, 3, 'Refine', false); grid = min(grid, toc);
      tic; rap_music(c.head, c.grid, c.data, 3); refined = min(refined, toc);
    end
    tic; rap_music(c.head, c.grid, c.data, 3, 'Bootstrap', 20); bootstrap = toc;
    printf('%s, %d points: music_scan %.2f s, rap_music on the grid %.2f s, refined %.2f s: refinement %.2f s = %.1f %% of music_scan; Bootstrap 20: %.2f s\n', ...
           kind{1}, rows(c.grid), scan, grid, refined, refined - grid, 100 * (refined - grid) / scan, bootstrap);
  end
end
