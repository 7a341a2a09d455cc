function nearest = nearest_vertices(points, V)
  % Each point's nearest vertex of V.
  [~, k] = min((points(:, 1) - V(:, 1)') .^ 2 + (points(:, 2) - V(:, 2)') .^ 2 + ...
               (points(:, 3) - V(:, 3)') .^ 2, [], 2);
  nearest = V(k, :);
end
