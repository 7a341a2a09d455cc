function f = recorded_fixture(seed, nDipoles, dataReference)
  % f = recorded_fixture(seed, nDipoles, dataReference): simulated recorded
  % EEG. 64 electrodes on a cap in a head frame whose origin lies 40 mm below
  % the centre of a three-shell sphere of radius 90 mm, their distances from
  % the centre jittered by up to 3 mm; a 6 mm lattice grid inside the
  % innermost shell; nDipoles dipoles between grid points, 35 to 60 mm from
  % the centre and at least 35 mm apart, with random orientations and time
  % courses correlated 0.5 pairwise; white noise at 10 dB SNR; the data then
  % referenced: 'none', 'average' or an electrode number.
  %
  % Fields: electrodes (64 x 3, as measured), centre, radius, grid (n x 3),
  % spacing, L (64 x 3n, the model of the simulation, unreferenced), data
  % (64 x 300), and the truth: position (nDipoles x 3), orientation (unit,
  % nDipoles x 3), moment (nDipoles x 300), nearest (grid row nearest each
  % dipole). f.simulate(Ld, reference) makes the data again from another
  % model's lead field Ld of the dipoles (64 x 3 nDipoles, unreferenced),
  % with the same time courses and noise.
  rand('state', seed); randn('state', seed);
  f.centre = [0 0 0.04];
  f.radius = 0.09;
  n = 64;
  k = (0:n - 1)';
  z = 1 - (k + 0.5) / n * (1 - cosd(115));
  azimuth = k * pi * (3 - sqrt(5));
  direction = [sqrt(1 - z .^ 2) .* cos(azimuth), sqrt(1 - z .^ 2) .* sin(azimuth), z];
  r = f.radius + 0.003 * (2 * rand(n, 1) - 1);
  f.electrodes = f.centre + r .* direction;

  f.spacing = 0.006;
  axis = -0.072:f.spacing:0.072;
  [gx, gy, gz] = ndgrid(axis, axis, axis);
  lattice = [gx(:) gy(:) gz(:)];
  lattice = lattice(sqrt(sum(lattice .^ 2, 2)) < 0.8 * f.radius - f.spacing / 2, :);
  f.grid = f.centre + lattice;
  [~, f.L] = evalc('pemrick(lattice, f.radius * direction)');

  f.position = zeros(nDipoles, 3);
  d = 0;
  while d < nDipoles
    u = randn(1, 3); u(3) = abs(u(3)); u = u / norm(u);
    p = (0.035 + 0.025 * rand()) * u;
    if d == 0 || min(sqrt(sum((f.position(1:d, :) - f.centre - p) .^ 2, 2))) > 0.035
      d = d + 1;
      f.position(d, :) = f.centre + p;
    end
  end
  f.orientation = randn(nDipoles, 3);
  f.orientation = f.orientation ./ sqrt(sum(f.orientation .^ 2, 2));

  nSamples = 300;
  correlation = 0.5 * ones(nDipoles) + 0.5 * eye(nDipoles);
  s = chol(correlation)' * randn(nDipoles, nSamples);
  s = s ./ std(s, 0, 2) .* (1 - 0.15 * (0:nDipoles - 1)');
  f.moment = 1e-8 * s;
  [~, Ld] = evalc('pemrick(f.position - f.centre, f.radius * direction)');
  f.noise = randn(n, nSamples);
  f.data = simulate(f, Ld, dataReference);
  f.simulate = @(Ld, reference) simulate(f, Ld, reference);
  f.nearest = zeros(nDipoles, 1);
  for j = 1:nDipoles
    [~, f.nearest(j)] = min(sum((f.grid - f.position(j, :)) .^ 2, 2));
  end
end

function data = simulate(f, Ld, dataReference)
  signal = zeros(size(Ld, 1), columns(f.moment));
  for j = 1:rows(f.position)
    signal = signal + Ld(:, 3 * j - 2:3 * j) * f.orientation(j, :)' * f.moment(j, :);
  end
  noise = f.noise * sqrt(mean(signal(:) .^ 2) / 10 / mean(f.noise(:) .^ 2));
  data = signal + noise;
  if ischar(dataReference) && strcmp(dataReference, 'average')
    data = data - mean(data, 1);
  elseif isnumeric(dataReference)
    data = data - data(dataReference, :);
  end
end
