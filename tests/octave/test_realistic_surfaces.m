function test_realistic_surfaces()
  % The surface functions through the real host: offset_surface,
  % simplify_surface and check_surfaces.
  check_offset_surface();
  check_simplify_surface();
  check_check_surfaces();
end

function [V, F] = ellipsoid(levels, axes)
  [V, F] = icosphere(levels);
  V = V .* repmat(axes, rows(V), 1);
end

function check_offset_surface()
  % A sphere offset either way is the sphere of the summed radius; an
  % ellipsoid offset inward beyond the radius of curvature of its tips (0.25)
  % comes back closed, outward, free of self-intersection and inside the
  % given one (bem_head accepts the pair as two of its surfaces).
  [V, F] = icosphere(3, 0.09);
  for distance = [-0.01 0.004]
    [W, G] = offset_surface(V, F, distance);
    assert(isequal(G, F), 'offset_surface keeps the triangles');
    worst = max(abs(sqrt(sum(W .^ 2, 2)) - (0.09 + distance)));
    assert(worst <= 2e-4 * abs(distance), 'sphere offset by %g: radius off by %g', distance, worst);
  end
  [V, F] = ellipsoid(3, [1 0.8 0.5]);
  [W, G] = offset_surface(V, F, -0.3);
  [inner, innerF] = icosphere(2, 0.1);
  head = bem_head('quillet', V, F, W, G, inner, innerF, [0 0 0.5]);
  assert(head.triangleCounts(2) == rows(F), 'the offset ellipsoid is a BEM surface');
  assert(abs(max(W(:, 3)) - 0.2) < 0.01, 'the flat side moves the full distance');

  % {argument number, value, identifier, what}
  [V, F] = icosphere(2);
  good = {V, F, -0.1};
  flipOne = F;
  flipOne(1, :) = flipOne(1, [1 3 2]);
  bad = {
    1, V.',                 'badShape',          'V transposed'
    2, F.',                 'badShape',          'F transposed'
    1, [V(1:end-1, :); NaN 0 0], 'badInput',     'a NaN coordinate'
    1, single(V),           'badInput',          'single vertices'
    2, [F(1:end-1, :); 1 2 500], 'badIndex',     'a vertex number out of range'
    2, F(1:end-1, :),       'notClosed',         'a triangle missing'
    2, flipOne,             'badOrientation',    'one triangle flipped'
    2, F(:, [1 3 2]),       'inwardSurface',     'all triangles flipped'
    3, Inf,                 'badInput',          'infinite distance'
    3, NaN,                 'badInput',          'NaN distance'
    3, [1 2],               'badInput',          'two distances'
    3, -2,                  'inwardSurface',     'deeper than the sphere is wide'
  };
  for k = 1:rows(bad)
    args = good;
    args{bad{k, 1}} = bad{k, 2};
    try
      expect_error(@() offset_surface(args{:}), ['eegscan:offset_surface:' bad{k, 3}]);
    catch err
      error('test:badInput', '%s: %s', bad{k, 4}, err.message);
    end
  end
  expect_error(@() offset_surface(V, F), 'eegscan:offset_surface:inputCount');
  expect_error(@() call_with_outputs(3, @offset_surface, good{:}), ...
               'eegscan:offset_surface:outputCount');
  [W, G] = offset_surface(good{:});
  assert(isequal(size(W), size(V)), 'good call after bad ones');
end

function check_simplify_surface()
  % Three fine spheres (5,120 triangles each) decimated to 320 keep their
  % radii to 1 % and make a BEM head together; a 20,480-triangle sphere
  % brought to 5,120 triangles has 2,562 vertices.
  radii = [1 0.92 0.87];
  for s = 1:3
    [fineV, fineF] = icosphere(4, radii(s));
    [V{s}, F{s}] = simplify_surface(fineV, fineF, 320);
    assert(isequal(size(F{s}), [320 3]) && rows(V{s}) == 162, 'surface %d: %d triangles', s, rows(F{s}));
    worst = max(abs(sqrt(sum(V{s} .^ 2, 2)) - radii(s)));
    assert(worst <= 0.01 * radii(s), 'surface %d: a vertex %g off the radius', s, worst);
  end
  head = bem_head('quillet', V{1}, F{1}, V{2}, F{2}, V{3}, F{3}, [0 0 1; 1 0 0]);
  assert(isequal(head.triangleCounts, [320 320 320]), 'decimated spheres make a BEM head');
  [fineV, fineF] = icosphere(5);
  [W, G] = simplify_surface(fineV, fineF, 5120);
  assert(rows(W) == 2562 && rows(G) == 5120, '5,120 triangles on %d vertices', rows(W));

  % {argument number, value, identifier, what}
  [V, F] = icosphere(2);
  good = {V, F, 100};
  flipOne = F;
  flipOne(1, :) = flipOne(1, [1 3 2]);
  bad = {
    1, V.',                 'badShape',          'V transposed'
    2, F.',                 'badShape',          'F transposed'
    1, [V(1:end-1, :); Inf 0 0], 'badInput',     'an Inf coordinate'
    2, [F(1:end-1, :); 0 1 2], 'badIndex',       'a vertex number 0'
    2, F(1:end-1, :),       'notClosed',         'a triangle missing'
    2, flipOne,             'badOrientation',    'one triangle flipped'
    2, F(:, [1 3 2]),       'inwardSurface',     'all triangles flipped'
    3, 101,                 'badInput',          'an odd count'
    3, 2,                   'badInput',          'fewer than 4'
    3, 322,                 'badInput',          'more than the surface has'
    3, 100.5,               'badInput',          'not whole'
    3, NaN,                 'badInput',          'NaN'
    3, [100 200],           'badInput',          'two counts'
  };
  for k = 1:rows(bad)
    args = good;
    args{bad{k, 1}} = bad{k, 2};
    try
      expect_error(@() simplify_surface(args{:}), ['eegscan:simplify_surface:' bad{k, 3}]);
    catch err
      error('test:badInput', '%s: %s', bad{k, 4}, err.message);
    end
  end
  expect_error(@() simplify_surface(V, F), 'eegscan:simplify_surface:inputCount');
  expect_error(@() call_with_outputs(3, @simplify_surface, good{:}), ...
               'eegscan:simplify_surface:outputCount');
  [W, G] = simplify_surface(V, F, 320);
  assert(isequal(W, V) && isequal(G, F), 'the whole count returns the surface as given');
end

function check_check_surfaces()
  % A valid head of three spheres: ok, with the gaps between the surfaces
  % (9 mm less the sag of the outer triangles); the same head with a flipped
  % triangle, a missing one and a crossing pair: reported, not raised, with
  % the verdicts bem_head reaches (it refuses the same surfaces).
  for s = 1:3
    [V{s}, F{s}] = icosphere(3, 0.09 * (1.1 - 0.1 * s));
  end
  report = check_surfaces(V{1}, F{1}, V{2}, F{2}, V{3}, F{3});
  assert(report.ok && all([report.surfaces.ok]) && all([report.pairs.nested]), 'valid head');
  assert(isequal(size(report.surfaces), [1 3]) && isequal(size(report.pairs), [1 2]), 'shapes');
  for k = 1:2
    pair = report.pairs(k);
    assert(isequal(pair.surfaces, [k k + 1]), 'pair %d numbers', k);
    assert(pair.minDistance > 0.0087 && pair.minDistance <= 0.009 && ...
           pair.meanDistance >= pair.minDistance && pair.meanDistance <= 0.009, ...
           'pair %d: distances %g, %g', k, pair.minDistance, pair.meanDistance);
    assert(isequal(pair.closestPosition, V{k + 1}(pair.closestVertex, :)), 'closest vertex');
  end

  flipped = F{2};
  flipped(7, :) = flipped(7, [1 3 2]);
  report = check_surfaces(V{1}, F{1}, V{2}, flipped, V{3}, F{3});
  assert(~report.ok && report.surfaces(1).ok && ~report.surfaces(2).ok && report.surfaces(3).ok, ...
         'one flipped triangle spoils surface 2 only');
  problem = report.surfaces(2).problems;
  assert(isscalar(problem) && strcmp(problem.kind, 'badOrientation') && problem.count == 3 && ...
         sum(problem.triangles == 7) == 3, 'the flipped triangle is named by its three edges');
  assert(~report.pairs(1).checked && ~report.pairs(1).nested, 'a pair with a bad surface');
  expect_error(@() bem_head('quillet', V{1}, F{1}, V{2}, flipped, V{3}, F{3}, [0 0 1]), ...
               'eegscan:bem_head:badOrientation');

  report = check_surfaces(V{1}, F{1}(1:end - 1, :));
  assert(~report.surfaces(1).closed && strcmp(report.surfaces(1).problems(1).kind, 'notClosed') && ...
         report.surfaces(1).problems(1).count == 3, 'a missing triangle: three open edges');
  assert(isempty(report.pairs), 'one surface, no pairs');

  stretched = V{2};
  stretched(:, 3) = 1.2 * stretched(:, 3);
  report = check_surfaces(V{1}, F{1}, stretched, F{2});
  pair = report.pairs(1);
  assert(pair.checked && ~pair.nested && ~report.ok, 'crossing pair');
  outside = pair.problems(arrayfun(@(p) ~isempty(p.vertices), pair.problems));
  assert(all(sqrt(sum(outside(1).positions .^ 2, 2)) > 0.089), 'listed vertices are outside');
  assert(isequal(outside(1).positions, stretched(outside(1).vertices, :)), 'positions of vertices');

  % Bad arguments still raise.
  expect_error(@() check_surfaces(), 'eegscan:check_surfaces:inputCount');
  expect_error(@() check_surfaces(V{1}, F{1}, V{2}), 'eegscan:check_surfaces:inputCount');
  expect_error(@() check_surfaces(V{1}.', F{1}), 'eegscan:check_surfaces:badShape');
  expect_error(@() check_surfaces(V{1}, F{1} + 1000), 'eegscan:check_surfaces:badIndex');
  expect_error(@() check_surfaces(V{1}, single(F{1})), 'eegscan:check_surfaces:badInput');
  expect_error(@() call_with_outputs(2, @check_surfaces, V{1}, F{1}), ...
               'eegscan:check_surfaces:outputCount');
end
