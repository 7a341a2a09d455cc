function E = head_cap(n, radius, centre, jitter, seed)
  % E = head_cap(n, radius, centre, jitter, seed): n electrodes over the
  % upper part of a sphere (polar angle up to 110 degrees, like a cap), at
  % radius + jitter * randn from centre, from a fixed seed. One per row.
  state = randn('state');
  randn('state', seed);
  k = (0:n - 1)';
  z = 1 - (k + 0.5) / n * (1 - cosd(110));
  azimuth = k * pi * (3 - sqrt(5));
  ring = sqrt(1 - z .^ 2);
  directions = [ring .* cos(azimuth), ring .* sin(azimuth), z];
  E = centre + (radius + jitter * randn(n, 1)) .* directions;
  randn('state', state);
end
