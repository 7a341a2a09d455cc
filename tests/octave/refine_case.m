function c = refine_case(seed, nDipoles, nElectrodes, spacing, snr, kind, noiseSeed)
  % c = refine_case(seed, nDipoles, nElectrodes, spacing, snr, kind, noiseSeed):
  % a simulated case for the refinement of rap_music's dipoles, with the
  % model matched (the data come from the head's own lead field). A head of
  % radius 90 mm about the origin ('sphere': three shells; 'bem': three
  % icospheres of 1,280 triangles at the shells' radii), nElectrodes
  % electrodes on a cap down to 115 degrees from the top, a lattice grid of
  % the given spacing (source_grid), nDipoles dipoles 25 to 55 mm from the
  % centre and at least 30 mm apart with random orientations, time courses
  % of 300 samples correlated 0.5 pairwise, white electrode noise at snr dB
  % (mean squared signal over mean squared noise). seed draws the dipoles,
  % noiseSeed (default seed) the noise.
  %
  % Fields: head, grid, data (nElectrodes x 300), and the truth: position,
  % orientation (unit rows), moment (nDipoles x 300).
  if nargin < 7, noiseSeed = seed; end
  rand('state', seed); randn('state', seed);
  k = (0:nElectrodes - 1)';
  z = 1 - (k + 0.5) / nElectrodes * (1 - cosd(115));
  azimuth = k * pi * (3 - sqrt(5));
  cap = 0.09 * [sqrt(1 - z .^ 2) .* cos(azimuth), sqrt(1 - z .^ 2) .* sin(azimuth), z];
  if strcmp(kind, 'sphere')
    c.head = sphere_head(cap, 'Centre', [0 0 0], 'Radius', 0.09);
  else
    [V, F] = icosphere(3, 1);
    c.head = bem_head('quillet', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F, cap);
  end
  c.grid = source_grid(c.head, spacing);
  c.position = zeros(nDipoles, 3);
  d = 0;
  while d < nDipoles
    u = randn(1, 3); u(3) = abs(u(3)); u = u / norm(u);
    p = (0.025 + 0.03 * rand()) * u;
    if d == 0 || min(sqrt(sum((c.position(1:d, :) - p) .^ 2, 2))) > 0.03
      d = d + 1;
      c.position(d, :) = p;
    end
  end
  c.orientation = randn(nDipoles, 3);
  c.orientation = c.orientation ./ sqrt(sum(c.orientation .^ 2, 2));
  correlation = 0.5 * ones(nDipoles) + 0.5 * eye(nDipoles);
  s = chol(correlation)' * randn(nDipoles, 300);
  c.moment = 1e-8 * s ./ std(s, 0, 2);
  L = lead_field(c.head, c.position, 'Reference', 'none');
  signal = zeros(nElectrodes, 300);
  for j = 1:nDipoles
    signal = signal + L(:, 3 * j - 2:3 * j) * c.orientation(j, :)' * c.moment(j, :);
  end
  randn('state', 1000 + noiseSeed);
  noise = randn(nElectrodes, 300);
  c.data = signal + noise * sqrt(mean(signal(:) .^ 2) / 10 ^ (snr / 10) / mean(noise(:) .^ 2));
end
