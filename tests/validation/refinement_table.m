% refinement_table(kinds, nSeeds): localisation error of rap_music's dipoles
% before ('Refine', false) and after refinement, over simulated cases with
% the model matched (tests/octave/refine_case.m): 2 and 3 dipoles correlated
% 0.5, 64 and 128 electrodes, 5 and 8 mm grids, 0, 10 and 20 dB SNR, the
% heads in kinds ({'sphere', 'bem'}), nSeeds dipole layouts per row. Prints
% one markdown row per case: median and worst position error (mm) before
% and after, and after refinement the median orientation error (degrees)
% and median moment amplitude error (%).
%
%   octave-cli --eval "addpath('build/mex'); addpath('tests/octave'); \
%     addpath('tests/validation'); refinement_table({'sphere', 'bem'}, 5)"
function refinement_table(kinds, nSeeds)
  printf('| head | dipoles | electrodes | grid (mm) | SNR (dB) | grid median | grid worst | refined median | refined worst | orientation (deg) | moment (%%) |\n');
  printf('|---|---|---|---|---|---|---|---|---|---|---|\n');
  for kind = kinds
    for nDipoles = [2 3]
      for nElectrodes = [64 128]
        for spacing = [0.005 0.008]
          for snr = [0 10 20]
            before = []; after = []; angle = []; amplitude = [];
            for seed = 1:nSeeds
              c = refine_case(100 * seed + nDipoles, nDipoles, nElectrodes, spacing, snr, kind{1});
              onGrid = rap_music(c.head, c.grid, c.data, nDipoles, 'Refine', false);
              refined = rap_music(c.head, c.grid, c.data, nDipoles);
              p = reshape([onGrid.position], 3, [])';
              order = match_dipoles(p, c.position);
              before = [before; sqrt(sum((p(order, :) - c.position) .^ 2, 2))];
              p = reshape([refined.position], 3, [])';
              order = match_dipoles(p, c.position);
              after = [after; sqrt(sum((p(order, :) - c.position) .^ 2, 2))];
              for j = 1:nDipoles
                d = refined(order(j));
                angle(end + 1) = acosd(min(1, abs(d.orientation * c.orientation(j, :)')));
                amplitude(end + 1) = 100 * abs(norm(d.moment) / norm(c.moment(j, :)) - 1);
              end
            end
            printf('| %s | %d | %d | %g | %d | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |\n', ...
                   kind{1}, nDipoles, nElectrodes, 1e3 * spacing, snr, 1e3 * median(before), ...
                   1e3 * max(before), 1e3 * median(after), 1e3 * max(after), median(angle), ...
                   median(amplitude));
            fflush(stdout);
          end
        end
      end
    end
  end
end
