function test_realistic_surfaces()
  % The surface functions through the real host: offset_surface.
  check_offset_surface();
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
