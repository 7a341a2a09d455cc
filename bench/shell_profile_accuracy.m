function shell_profile_accuracy(nSeeds)
  % shell_profile_accuracy(nSeeds): what a wrong skull conductivity costs.
  % Recorded EEG simulated (tests/octave/recorded_fixture: 64 electrodes,
  % two dipoles 35-60 mm from the centre, 10 dB SNR, average reference) with
  % the lead field of a sphere head of one profile, then scanned by
  % rap_music on the fixture's 6 mm grid with the same profile and with the
  % skull conductivity 5 times too high and 5 times too low. Prints the
  % distance from each true dipole to the nearest dipole found and the
  % ratio of the found moment's amplitude to the true one. Run from Octave
  % with build/mex and tests/octave on the path:
  %   octave-cli --eval "addpath('build/mex'); addpath('tests/octave'); addpath('bench'); shell_profile_accuracy(10)"
  if nargin < 1, nSeeds = 10; end
  profiles = {
    'four shells, skull 1/50', [0.85 0.87 0.93 1], [0.33 1.79 0.0066 0.33], 3
    'three shells, skull 1/80', [0.87 0.92 1], [0.33 0.0042 0.33], 2
  };
  for p = 1:rows(profiles)
    [name, radii, sigma, skull] = profiles{p, :};
    printf('%s: data from [%s] S/m\n', name, num2str(sigma));
    for factor = [1 5 1 / 5]
      scanned = sigma; scanned(skull) = sigma(skull) * factor;
      distance = []; amplitude = [];
      for seed = 1:nSeeds
        f = recorded_fixture(seed, 2, 'average');
        truth = sphere_head(f.electrodes, 'Radii', radii, 'Conductivities', sigma);
        model = sphere_head(f.electrodes, 'Radii', radii, 'Conductivities', scanned);
        data = f.simulate(lead_field(truth, f.position, 'Reference', 'none'), 'average');
        dipoles = rap_music(model, f.grid, data, 2);
        found = reshape([dipoles.position], 3, [])';
        for j = 1:2
          [d, k] = min(sqrt(sum((found - f.position(j, :)) .^ 2, 2)));
          distance(end + 1) = 1000 * d;
          amplitude(end + 1) = norm(dipoles(k).moment) / norm(f.moment(j, :));
        end
      end
      printf('  scanned with skull x %-4g: error %.1f / %.1f mm (median / max), moment ratio %.2f-%.2f\n', ...
             factor, median(distance), max(distance), min(amplitude), max(amplitude));
    end
  end
end
