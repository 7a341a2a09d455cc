function test_bem_profiles()
  % The BEM profile as [brain skull scalp] in S/m: the numbers of a named
  % profile give its matrices and lead fields to the bit; the head keeps the
  % vector and lead_field reads it; bad vectors and inconsistent heads are
  % refused; and any profile is as close to the exact sphere of the same
  % profile as quillet's is to its own.
  R = 0.09;
  fractions = [0.8 0.9 1];
  for s = 1:3
    [V{s}, F{s}] = icosphere(2, fractions(4 - s) * R);
  end
  meshes = {V{1}, F{1}, V{2}, F{2}, V{3}, F{3}};
  state = rand('state'); rand('state', 3);
  d = rand(32, 3) - 0.5;
  rand('state', state);
  E = R * d ./ sqrt(sum(d .^ 2, 2));
  grid = [0.01 0.02 0.03; -0.03 0 0.05; 0 0 0];

  % name, the same numbers as [brain skull scalp]
  named = {'quillet', [0.2 0.0131 0.2]; 'norveth', [0.33 0.0042 0.33]};
  for k = 1:rows(named)
    [name, sigma] = named{k, :};
    [B, B3, CoG, T] = bem_matrices(name, meshes{:});
    [Bv, B3v, CoGv, Tv] = bem_matrices(sigma, meshes{:});
    assert(isequal(B, Bv) && isequal(B3, B3v) && isequal(CoG, CoGv) && isequal(T, Tv), ...
           '%s: bem_matrices differ', name);
    head = bem_head(name, meshes{:}, E);
    headv = bem_head(sigma, meshes{:}, E);
    assert(isequal(headv.profile, sigma) && isequal(headv.conductivities, head.conductivities), ...
           '%s: profile fields', name);
    assert(isequal(lead_field(head, grid), lead_field(headv, grid)), '%s: lead fields differ', name);
  end

  % Bad profiles, bad heads.
  bad = {[0.33 0 0.33], [0.33 -1 0.33], [0.33 NaN 0.33], [0.33 0.01 0.33 0.33], ...
         [0.33; 0.01; 0.33], {0.33, 0.01, 0.33}, single([0.33 0.01 0.33])};
  for k = 1:numel(bad)
    expect_error(@() bem_head(bad{k}, meshes{:}, E), 'eegscan:bem_head:badInput');
    expect_error(@() bem_matrices(bad{k}, meshes{:}), 'eegscan:bem_matrices:badInput');
  end
  head = bem_head([0.33 0.0066 0.33], meshes{:}, E);
  broken = head; broken.conductivities(3) = 0.01;
  expect_error(@() lead_field(broken, grid), 'eegscan:lead_field:badInput');
  broken = head; broken.profile = [0.33 0.0066];
  expect_error(@() lead_field(broken, grid), 'eegscan:lead_field:badShape');

  % Against the exact sphere of the same profile (sphere_head with the
  % same radii and conductivities): relative difference measure of the
  % average-referenced lead fields. quillet's own profile sets the bar.
  points = [0.2; 0.5; 0.8] * 0.8 * R * ([0.3 0.5 0.81] / norm([0.3 0.5 0.81]));
  worst = zeros(1, 3);
  profiles = {[0.2 0.0131 0.2], [0.33 0.0066 0.33], [0.33 0.0042 0.43]};
  for k = 1:numel(profiles)
    sigma = profiles{k};
    bem = lead_field(bem_head(sigma, meshes{:}, E), points);
    sphere = sphere_head(E, 'Centre', [0 0 0], 'Radius', R, 'Radii', fractions, ...
                         'Conductivities', sigma);
    exact = lead_field(sphere, points);
    for c = 1:columns(exact)
      u = bem(:, c); x = exact(:, c);
      worst(k) = max(worst(k), norm(u / norm(u) - x / norm(x)));
    end
  end
  assert(worst(1) < 0.05, 'quillet numbers: RDM %g', worst(1));
  assert(all(worst(2:3) < 2 * worst(1)), 'other profiles: RDM %g %g (quillet %g)', worst(2), worst(3), worst(1));
end
