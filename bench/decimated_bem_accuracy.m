function decimated_bem_accuracy(ratios, aligned)
  % decimated_bem_accuracy(ratios): is a BEM of decimated surfaces as
  % accurate as one of icospheres of the same size? Three concentric
  % spheres (radii 0.87, 0.92, 1 x 90 mm), each either icosphere(3) (1,280
  % triangles) or icosphere(5) (20,480) brought to 1,280 triangles by
  % simplify_surface; brain and scalp 0.33 S/m, skull 1/ratio of that;
  % 64 electrodes at random directions; dipoles at eccentricities 0.2 to 0.9
  % of the brain's radius. RDM (%) and MAG of the average-referenced lead
  % fields, worst of x, y and z, against sphere_head with the same radii
  % and conductivities (exact to 1e-10), and the ratio of the two RDMs.
  % A third row, the same icospheres each turned by a rotation of its own
  % (perfect triangles, not radially stacked), tells the part of the gap
  % that comes from the alignment of the surfaces.
  % With aligned true, one decimated unit sphere is scaled to the three radii
  % (its triangles radially stacked, as the icospheres' are).
  % Run from Octave (a few minutes):
  %   octave-cli --eval "addpath('build/mex'); addpath('bench'); decimated_bem_accuracy([15 80])"
  if nargin < 1, ratios = [15 80]; end
  if nargin < 2, aligned = false; end
  R = 0.09;
  fractions = [0.87 0.92 1];
  eccentricities = [0.2 0.4 0.6 0.8 0.9];
  direction = [0.3 0.5 0.81] / norm([0.3 0.5 0.81]);
  state = rand('state');
  rand('state', 11);
  D = 2 * rand(400, 3) - 1;
  rand('state', state);
  D = D(sum(D .^ 2, 2) <= 1 & sum(D .^ 2, 2) > 0.1, :);
  E = R * D(1:64, :) ./ sqrt(sum(D(1:64, :) .^ 2, 2));
  points = (eccentricities' * fractions(1) * R) * direction;
  for s = 1:3
    [V{1, s}, F{1, s}] = icosphere(3, fractions(4 - s) * R);
    % Fixed turns, different for each surface, about axes far from the
    % icosphere's symmetry axes.
    turn = [1 2 3] + [s -s 2 * s] / 2;
    V{3, s} = V{1, s} * rotation(turn / norm(turn), 0.4 + 0.3 * s)';
    F{3, s} = F{1, s};
    [fineV, fineF] = icosphere(5, fractions(4 - s) * R);
    tic;
    [V{2, s}, F{2, s}] = simplify_surface(fineV, fineF, 1280);
    decimation(s) = toc;
    if aligned
      V{2, s} = V{2, 1} * (fractions(4 - s) / fractions(3));
      F{2, s} = F{2, 1};
    end
    radius = sqrt(sum(V{2, s} .^ 2, 2)) / (fractions(4 - s) * R);
    spread(s) = max(abs(radius - 1));
  end
  printf('simplify_surface 20,480 -> 1,280 triangles: %.2f s per surface, radius within %.3f %%\n', ...
         mean(decimation), 100 * max(spread));
  names = {'icosphere', 'decimated', 'rotated'};
  printf('RDM %% / MAG against the exact sphere, 64 electrodes, worst of x, y, z\n');
  printf('%-8s %-10s', 'skull', 'surfaces');
  printf('   ecc %.1f       ', eccentricities);
  printf('\n');
  for ratio = ratios
    sigma = [0.33 0.33 / ratio 0.33];
    sphere = sphere_head(E, 'Centre', [0 0 0], 'Radius', R, 'Radii', fractions, 'Conductivities', sigma);
    exact = lead_field(sphere, points);
    rdm = zeros(3, numel(eccentricities));
    for kind = 1:3
      head = bem_head(sigma, V{kind, 1}, F{kind, 1}, V{kind, 2}, F{kind, 2}, V{kind, 3}, F{kind, 3}, E);
      L = lead_field(head, points);
      printf('1/%-6d %-10s', ratio, names{kind});
      for e = 1:numel(eccentricities)
        worst = 0; mag = 1;
        for axis = 1:3
          u = L(:, 3 * e - 3 + axis);
          x = exact(:, 3 * e - 3 + axis);
          value = norm(u / norm(u) - x / norm(x));
          if value > worst, worst = value; mag = norm(u) / norm(x); end
        end
        rdm(kind, e) = worst;
        printf('   %5.2f / %5.3f', 100 * worst, mag);
      end
      printf('\n');
    end
    printf('1/%-6d %-10s', ratio, 'ratio');
    printf('   %5.2f        ', rdm(2, :) ./ rdm(1, :));
    printf('\n');
  end
end

function Q = rotation(u, angle)
  % Rotation by angle (radians) about the unit axis u (Rodrigues).
  K = [0 -u(3) u(2); u(3) 0 -u(1); -u(2) u(1) 0];
  Q = eye(3) + sin(angle) * K + (1 - cos(angle)) * K * K;
end
