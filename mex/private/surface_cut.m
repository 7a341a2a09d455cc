% SURFACE_CUT  The segments in which the plane (coordinate normal = level)
% cuts the triangles, as NaN-separated polylines.
%
%   [x, y] = surface_cut(V, F, normal, across, up, level)
%
%   Inputs: V nV x 3 vertices, F nF x 3 1-based triangles; the axis normal
%   to the plane, its axes across and up; level. Outputs: x and y columns
%   (a segment's two ends, then NaN), empty where the plane misses.
function [x, y] = surface_cut(V, F, normal, across, up, level)
  side = V(:, normal) - level;
  x = [];
  y = [];
  for t = 1:size(F, 1)
    corner = F(t, :);
    s = side(corner);
    if all(s > 0) || all(s < 0)
      continue;
    end
    points = zeros(0, 2);
    for e = 1:3
      a = corner(e);
      b = corner(mod(e, 3) + 1);
      if (side(a) > 0) ~= (side(b) > 0)
        share = side(a) / (side(a) - side(b));
        hit = V(a, :) + share * (V(b, :) - V(a, :));
        points(end + 1, :) = hit([across up]); %#ok<AGROW>
      end
    end
    if size(points, 1) == 2
      x = [x; points(:, 1); NaN]; %#ok<AGROW>
      y = [y; points(:, 2); NaN]; %#ok<AGROW>
    end
  end
end
