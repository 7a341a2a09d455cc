% source_grid inside a surface that is not convex: a sphere pinched at its
% waist into a peanut, so that the lattice points in the waist's groove lie
% inside the surface's convex hull but outside the surface. Every grid
% point must be inside by the solid angle the surface subtends (4 pi
% inside, 0 outside), every lattice point inside must be in the grid
% (margin 0), and a margin removes only points near the surface.
[U, F] = icosphere(4, 1);
pinch = 1 - 0.4 * exp(-(U(:, 3) / 0.3) .^ 2);      % radius 0.6 at the waist, 1 at the poles
V = 70 * U .* pinch;                                 % mm, star-shaped about the origin
bem = struct('kind', 'bem', 'vertices', {{[], [], V}}, 'faces', {{[], [], F}});

function inside = inside_surface(points, V, F)
  inside = false(rows(points), 1);
  for p = 1:rows(points)
    A = V(F(:, 1), :) - points(p, :); B = V(F(:, 2), :) - points(p, :); C = V(F(:, 3), :) - points(p, :);
    a = sqrt(sum(A .^ 2, 2)); b = sqrt(sum(B .^ 2, 2)); c = sqrt(sum(C .^ 2, 2));
    numerator = sum(A .* cross(B, C, 2), 2);
    denominator = a .* b .* c + sum(A .* B, 2) .* c + sum(A .* C, 2) .* b + sum(B .* C, 2) .* a;
    inside(p) = abs(sum(2 * atan2(numerator, denominator))) > 2 * pi;
  end
end

spacing = 8;
grid = source_grid(bem, spacing, 'Margin', 0);
% The lattice of the grid: through its own points, one spacing apart.
origin = grid(1, :);
offsets = (grid - origin) / spacing;
assert(max(abs(offsets(:) - round(offsets(:)))) < 1e-9, 'grid points off one lattice');
% Every lattice node within the surface's bounding box and a step beyond.
low = ceil((min(V) - spacing - origin) / spacing);
high = floor((max(V) + spacing - origin) / spacing);
[x, y, z] = ndgrid(low(1):high(1), low(2):high(2), low(3):high(3));
lattice = origin + spacing * [x(:) y(:) z(:)];
inside = inside_surface(lattice, V, F);
assert(isequal(sortrows(round(1e9 * grid)), sortrows(round(1e9 * lattice(inside, :)))), ...
       'peanut: %d points, %d lattice points inside by the solid angle', rows(grid), sum(inside));
% The groove holds lattice points outside the surface but inside its hull
% (radius 0.6 x 70 = 42 mm at the waist, 70 mm above and below it).
groove = lattice(~inside & abs(lattice(:, 3)) < 10 & sqrt(sum(lattice(:, 1:2) .^ 2, 2)) < 60, :);
assert(rows(groove) > 0, 'the fixture has no groove');
assert(~any(ismember(round(1e9 * groove), round(1e9 * grid), 'rows')), 'a point in the groove');

% A margin keeps a subset: every point dropped is near the surface, every
% point far from it kept (nearest vertex as the measure, within one edge).
margin = 6;
kept = source_grid(bem, spacing, 'Margin', margin);
assert(all(ismember(round(1e9 * kept), round(1e9 * grid), 'rows')), 'margin: a new point');
edge = max(sqrt(sum((V(F(:, 1), :) - V(F(:, 2), :)) .^ 2, 2)));
nearest = @(P) sqrt(min((sum(P .^ 2, 2) + sum(V .^ 2, 2)' - 2 * P * V'), [], 2));
dropped = grid(~ismember(round(1e9 * grid), round(1e9 * kept), 'rows'), :);
assert(rows(dropped) > 0 && all(nearest(dropped) < margin + edge), 'margin: a far point dropped');
assert(all(nearest(kept) > margin - edge), 'margin: a point too near the surface');
disp('test_source_grid_nonconvex passed');
