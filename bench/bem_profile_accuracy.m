function bem_profile_accuracy(levels)
  % bem_profile_accuracy(levels): the BEM head against the exact sphere of
  % the same profile. Three concentric icospheres (radii 0.87, 0.92, 1 x
  % 90 mm; levels 3 and 4 give 1,280 and 5,120 triangles per surface), brain
  % and scalp 0.33 S/m, skull 1/15, 1/40 and 1/80 of that, given to bem_head
  % as [brain skull scalp]; 64 electrodes at random directions on the
  % sphere; dipoles at eccentricities 0.2 to 0.9 of the brain's radius.
  % RDM and MAG of the average-referenced lead fields, worst of x, y and z,
  % against sphere_head with the same radii and conductivities (exact to
  % 1e-10). Run from Octave (several minutes at level 4):
  %   octave-cli --eval "addpath('build/mex'); addpath('demo'); addpath('bench'); bem_profile_accuracy([3 4])"
  if nargin < 1, levels = [3 4]; end
  R = 0.09;
  fractions = [0.87 0.92 1];
  ratios = [15 40 80];
  eccentricities = [0.2 0.4 0.6 0.8 0.9];
  direction = [0.3 0.5 0.81] / norm([0.3 0.5 0.81]);
  state = rand('state');
  rand('state', 11);
  D = 2 * rand(400, 3) - 1;
  rand('state', state);
  D = D(sum(D .^ 2, 2) <= 1 & sum(D .^ 2, 2) > 0.1, :);
  E = R * D(1:64, :) ./ sqrt(sum(D(1:64, :) .^ 2, 2));
  points = (eccentricities' * fractions(1) * R) * direction;
  printf('RDM %% / MAG against the exact sphere, 64 electrodes, worst of x, y, z\n');
  printf('%-8s %-10s', 'skull', 'triangles');
  printf('   ecc %.1f       ', eccentricities);
  printf('\n');
  for ratio = ratios
    sigma = [0.33 0.33 / ratio 0.33];
    sphere = sphere_head(E, 'Centre', [0 0 0], 'Radius', R, 'Radii', fractions, 'Conductivities', sigma);
    exact = lead_field(sphere, points);
    for level = levels
      for s = 1:3
        [V{s}, F{s}] = icosphere(level, fractions(4 - s) * R);
      end
      tic;
      head = bem_head(sigma, V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, E);
      L = lead_field(head, points);
      seconds = toc;
      printf('1/%-6d %-10d', ratio, rows(F{1}));
      for e = 1:numel(eccentricities)
        worst = 0; mag = 1;
        for axis = 1:3
          u = L(:, 3 * e - 3 + axis);
          x = exact(:, 3 * e - 3 + axis);
          rdm = norm(u / norm(u) - x / norm(x));
          if rdm > worst, worst = rdm; mag = norm(u) / norm(x); end
        end
        printf('   %5.2f / %5.3f', 100 * worst, mag);
      end
      printf('   (%.0f s)\n', seconds);
    end
  end
end
