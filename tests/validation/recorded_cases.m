function recorded_cases(output, seeds)
  % recorded_cases(output, seeds): the simulated recorded-EEG cases of the
  % peer cross-check (recorded_fixture, average-referenced data, 2 and 3
  % dipoles for each seed) with what music_scan, rap_music (RAP and TRAP) and
  % tressin find in them, saved to the MAT file `output` for
  % peer_rap_music.py. tressin scans the same data with its own lead fields
  % (unreferenced, centred sphere, EPSILON 0.999).
  cases = {};
  for seed = seeds
    for nDipoles = [2 3]
      f = recorded_fixture(seed, nDipoles, 'average');
      c = struct('seed', seed, 'nDipoles', nDipoles, 'L', f.L, 'grid', f.grid, 'data', f.data, ...
                 'electrodes', f.electrodes, 'centre', f.centre, 'radius', f.radius, ...
                 'spacing', f.spacing, 'position', f.position, 'orientation', f.orientation, ...
                 'moment', f.moment);
      [~, ~, info] = music_scan(f.L, f.grid, f.data);
      c.musicPeaks = info.peaks(1:nDipoles);
      c.musicOrientation = info.orientation(c.musicPeaks, :);
      for method = {'rap', 'trap'}
        d = rap_music(f.L, f.grid, f.data, nDipoles, 'Method', method{1});
        c.([method{1} 'Index']) = [d.gridIndex]';
        c.([method{1} 'Orientation']) = vertcat(d.orientation);
        c.([method{1} 'Moment']) = vertcat(d.moment);
      end
      direction = (f.electrodes - f.centre) ./ sqrt(sum((f.electrodes - f.centre) .^ 2, 2));
      sites = (f.radius * direction)';
      R = (f.grid - f.centre)';
      [~, V1] = evalc('tressin(1:64, sites, [], [], [], R, f.data, 0.999, '''')');
      c.tressinPeaks = grid_peaks(R, V1, f.spacing, nDipoles)';
      cases{end + 1} = c;
    end
  end
  save('-v7', output, 'cases');
end
