function test_bem_head()
  % bem_head through the real host: its fields against bem_matrices on the
  % same meshes, the placement of electrodes off the surface, one bad call
  % per error identifier, and the lead field at electrodes anywhere against
  % the exact potential of three concentric spheres (radii 0.8, 0.9, 1.0 x
  % 0.09 m, quillet's conductivities; pemrick is exact there), as RDM and
  % MAG per eccentricity for each way an electrode reads the centroids.
  check_against_bem_matrices();
  check_errors();
  check_lead_field_against_quillet();
  check_against_exact_sphere();
end

function check_lead_field_against_quillet()
  % lead_field of a BEM head (all points at once, through BLAS products)
  % against quillet or norveth point by point on the same struct: equal to
  % 1e-12 of the largest value of each point's lead field, for grids whose
  % dipole components outnumber the electrodes and for single points.
  for s = 1:3
    [V{s}, F{s}] = icosphere(2, 0.09 * (1.1 - 0.1 * s));
  end
  state = rand('state');
  rand('state', 4);
  d = rand(40, 3) - 0.5;
  rand('state', state);
  electrodes = 0.09 * d ./ sqrt(sum(d .^ 2, 2));
  for profile = {'quillet', 'norveth'}
    head = bem_head(profile{1}, V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, electrodes);
    grid = source_grid(head, 0.012);
    single = grid(1, :);
    L = lead_field(head, grid, 'Reference', 'none');
    L1 = lead_field(head, single, 'Reference', 'none');
    perPoint = str2func(profile{1});
    worst = 0;
    for p = 1:rows(grid)
      W = perPoint(grid(p, :), 1:rows(electrodes), head.CoG.', head.triangleCounts, ...
                   head.electrodeRows, head.B3).';
      a = L(:, 3 * p - 2:3 * p);
      worst = max(worst, max(abs(a(:) - W(:))) / max(abs(W(:))));
      if p == 1
        assert(max(abs(L1(:) - W(:))) <= 1e-12 * max(abs(W(:))), 'one point, %s', profile{1});
      end
    end
    assert(worst <= 1e-12, '%s: lead_field differs from per-point calls by %g', profile{1}, worst);
  end
end

function check_against_bem_matrices()
  for s = 1:3
    [V{s}, F{s}] = icosphere(1, 1.1 - 0.1 * s);
  end
  meshes = {V{1}, F{1}, V{2}, F{2}, V{3}, F{3}};
  for profile = {'quillet', 'norveth'}
    [B, B3, CoG, Triangles] = bem_matrices(profile{1}, meshes{:});
    % Electrodes on five outer centroids, and on the same directions 5 %
    % outside the surface: these drop onto the planes of the same triangles.
    sites = [3 17 40 41 80];
    onCentroids = CoG(:, sites).';
    a = V{1}(F{1}(sites, 1), :);
    normals = cross(V{1}(F{1}(sites, 2), :) - a, V{1}(F{1}(sites, 3), :) - a);
    normals = normals ./ sqrt(sum(normals .^ 2, 2));
    for scale = [1 1.05]
      given = scale * onCentroids;
      height = sum((given - onCentroids) .* normals, 2);
      head = bem_head(profile{1}, meshes{:}, given, 'ElectrodeValue', 'triangle');
      assert(strcmp(head.kind, 'bem') && strcmp(head.profile, profile{1}), 'kind and profile');
      assert(isequal(head.triangleCounts, Triangles) && isequal(head.CoG, CoG.'), 'CoG, counts');
      % Inverted from dgetrf's factors, not bem_matrices' own LU.
      assert(max(abs(head.B3(:) - B3(:))) <= 1e-13 * max(abs(B3(:))), 'B3 is bem_matrices'' B3 to rounding');
      assert(isequal(head.electrodeTriangle, sites(:)), 'electrodeTriangle');
      expect_close(head.electrodes, given - height .* normals, 14, 'electrodes placed');
      expect_close(head.electrodeShift, abs(height), 13, 'electrodeShift');
      % Rows of the inverse by a solve, against the inverse itself.
      expect_close(head.electrodeRows, B(sites, :), 11, 'electrodeRows against B');
      assert(isequal(head.vertices, V) && isequal(head.faces, F), 'vertices and faces');
    end
    profileValues = struct('quillet', [0 0.2 0.0131 0.2], 'norveth', [0 0.33 0.0042 0.33]);
    assert(isequal(head.conductivities, profileValues.(profile{1})), 'conductivities');
  end
  % Every way of reading the centroids gives weights that sum to one, so a
  % constant potential (B's rows sum to one) stays constant.
  for value = {'triangle', 'linear', 'quadratic'}
    head = bem_head('quillet', meshes{:}, [0.3 -1.2 0.4; 0 0 -0.9], 'electrodevalue', value{1});
    expect_close(sum(head.electrodeRows, 2), [1; 1], 12, ['row sums, ' value{1}]);
  end
end

function check_errors()
  [V, F] = octahedron();
  good = {'quillet', V, F, 0.9 * V, F, 0.8 * V, F, [0 0 1.2; 1 0 0]};
  flipOne = F; flipOne(3, :) = flipOne(3, [1 3 2]);
  flat = 0.9 * V; flat(:, 3) = 0;
  repeated = F; repeated(2, 3) = repeated(2, 1);
  % {argument position, bad value, identifier, what is wrong}
  bad = {
    1, 'Quillet',                 'badInput',           'profile unknown'
    2, V.',                       'badInput',           'V1 transposed'
    2, [V; NaN 0 0],              'badInput',           'V1 with NaN'
    3, [F; 1 2 7],                'badIndex',           'F1 beyond V1'
    3, repmat(F, 5800, 1),        'tooLarge',           'more than 46340 triangles'
    5, repeated,                  'degenerateTriangle', 'repeated corner'
    5, F(1:7, :),                 'notClosed',          'a triangle missing'
    7, flipOne,                   'badOrientation',     'one triangle flipped'
    7, F(:, [1 3 2]),             'inwardSurface',      'all triangles flipped'
    4, flat,                      'degenerateSurface',  'flattened middle surface'
    6, 1.2 * V,                   'notNested',          'inner surface outside'
    8, [0 0 1.2; 1 0 0].',        'badShape',           'electrodes 3 x 2'
    8, [0 0 1.2 0; 1 0 0 0; 0 1 0 0], 'badShape',       'electrodes 3 x 4'
    8, [0 0 1.2; 1 0 NaN],        'badInput',           'electrode with NaN'
    8, zeros(0, 3),               'badInput',           'no electrodes'
    8, [0 0 1.2 0],               'badShape',           'electrodes with four columns'
    8, single([0 0 1.2]),         'badInput',           'electrodes single'
    8, [0 0 1200; 1 0 0],         'badInput',           'electrode in another unit'
    8, [0 0 1e200; 1 0 0],        'badInput',           'electrode beyond reach'
  };
  for k = 1:rows(bad)
    args = good;
    args{bad{k, 1}} = bad{k, 2};
    try
      expect_error(@() bem_head(args{:}), ['eegscan:bem_head:' bad{k, 3}]);
    catch err
      error('test:badInput', '%s: %s', bad{k, 4}, err.message);
    end
  end
  % {extra arguments, identifier}
  options = {
    {'ElectrodeValue'},               'badOption'
    {'ElectrodeValue', 'cubic'},      'badOption'
    {'ElectrodeValue', 2},            'badOption'
    {'Interpolation', 'linear'},      'badOption'
    {3, 'linear'},                    'badOption'
  };
  for k = 1:rows(options)
    expect_error(@() bem_head(good{:}, options{k, 1}{:}), ['eegscan:bem_head:' options{k, 2}]);
  end
  expect_error(@() bem_head(good{1:7}), 'eegscan:bem_head:inputCount');
  expect_error(@() call_with_outputs(2, @bem_head, good{:}), 'eegscan:bem_head:outputCount');
  expect_error(@() bem_head(good{1:7}, [0 0 1.2; 1 0 0].'), 'eegscan:bem_head:badShape', ...
               'electrodes must be n x 3, one point per row; it is 3 x 2 (transpose it)');
  % Still running after the errors.
  head = bem_head(good{:});
  assert(isequal(size(head.electrodeRows), [2 24]), 'good call after bad ones');
end

function check_against_exact_sphere()
  R = 0.09;
  radii = [1.0 0.9 0.8] * R;
  direction = [0.3 0.5 0.81] / norm([0.3 0.5 0.81]);
  eccentricities = [0.2 0.48 0.65];
  levels = [2 3];                          % 320 and 1280 triangles per surface
  values = {'triangle', 'linear', 'quadratic'};
  % 64 electrodes at random directions, on the exact sphere: they lie off
  % the centroids and slightly outside the inscribed mesh.
  state = rand('state');
  rand('state', 11);
  D = 2 * rand(200, 3) - 1;
  rand('state', state);
  D = D(sum(D .^ 2, 2) <= 1 & sum(D .^ 2, 2) > 0.1, :);
  D = D(1:64, :) ./ sqrt(sum(D(1:64, :) .^ 2, 2));
  E = R * D;
  rdm = zeros(numel(levels), numel(values), numel(eccentricities));
  mag = rdm;
  for l = 1:numel(levels)
    for s = 1:3
      [V{s}, F{s}] = icosphere(levels(l), radii(s));
    end
    for v = 1:numel(values)
      head = bem_head('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, E, 'ElectrodeValue', values{v});
      assert(all(head.electrodeShift < R * (1 - cos(pi / (2.5 * 2 ^ levels(l))))), 'shift');
      for e = 1:numel(eccentricities)
        r = eccentricities(e) * R * direction;
        W = quillet(r, 1:rows(E), head.CoG.', head.triangleCounts, head.electrodeRows, head.B3).';
        evalc('exact = pemrick(r, E);');
        W = W - mean(W);
        exact = exact - mean(exact);
        for axis = 1:3
          u = W(:, axis);
          x = exact(:, axis);
          if norm(u / norm(u) - x / norm(x)) > rdm(l, v, e)
            rdm(l, v, e) = norm(u / norm(u) - x / norm(x));
            mag(l, v, e) = norm(u) / norm(x);
          end
        end
      end
    end
  end

  printf('\nRDM %% (MAG) at 64 electrodes anywhere against the exact spheres, worst of x, y, z\n');
  printf('%-10s %5s %20s %20s\n', 'value', 'ecc', '320 triangles', '1280 triangles');
  for v = 1:numel(values)
    for e = 1:numel(eccentricities)
      printf('%-10s %5.2f', values{v}, eccentricities(e));
      printf('     %6.3f (%6.4f)', [100 * rdm(:, v, e) mag(:, v, e)].');
      printf('\n');
    end
  end

  % Each fit beats the one before it everywhere, the default stays below
  % 1 % at 1280 triangles, and finer meshes help.
  assert(all(all(rdm(:, 2, :) < rdm(:, 1, :))), 'linear does not beat triangle');
  assert(all(all(rdm(:, 3, :) < rdm(:, 2, :))), 'quadratic does not beat linear');
  assert(all(rdm(2, 3, :) < 0.01), 'quadratic: RDM of 1 %% or more at 1280 triangles');
  assert(all(all(rdm(2, :, :) < rdm(1, :, :))), 'RDM does not shrink from 320 to 1280 triangles');
  assert(all(abs(mag(2, 3, :) - 1) < 0.03), 'quadratic: magnitude off by 3 %% or more');
end

function [V, F] = octahedron()
  % The regular octahedron of radius 1, triangles counterclockwise seen
  % from outside.
  V = [1 0 0; -1 0 0; 0 1 0; 0 -1 0; 0 0 1; 0 0 -1];
  F = [1 3 5; 3 2 5; 2 4 5; 4 1 5; 3 1 6; 2 3 6; 4 2 6; 1 4 6];
end
