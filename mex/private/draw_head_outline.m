% DRAW_HEAD_OUTLINE  The head's outline on a panel: where the plane cuts
% the sphere or the BEM surfaces, or for a projection (level NaN) the
% outline of the sphere or of each surface's projection (its convex hull).
%
%   draw_head_outline(ax, marks, normal, across, up, level)
%
%   Inputs: the axes; marks from map_marks (mm); the axis normal to the
%   panel and its axes across and up; the plane's coordinate (mm) or NaN.
function draw_head_outline(ax, marks, normal, across, up, level)
  head = marks.head;
  if ~isempty(head) && strcmp(head.kind, 'sphere')
    if isnan(level)
      cut = head.radius;
    elseif abs(level - head.centre(normal)) < head.radius
      cut = sqrt(head.radius ^ 2 - (level - head.centre(normal)) ^ 2);
    else
      return;
    end
    angle = linspace(0, 2 * pi, 181);
    line('Parent', ax, 'XData', head.centre(across) + cut * cos(angle), ...
         'YData', head.centre(up) + cut * sin(angle), 'Color', [0.3 0.3 0.3], 'LineWidth', 1.5);
  end
  shades = [0.3 0.3 0.3; 0.55 0.55 0.55; 0.75 0.75 0.75];
  for s = 1:numel(marks.surfaces)
    V = marks.surfaces{s}.vertices;
    if isnan(level)
      hull = convhull(V(:, across), V(:, up));
      x = V(hull, across);
      y = V(hull, up);
    else
      [x, y] = surface_cut(V, marks.surfaces{s}.faces, normal, across, up, level);
    end
    if ~isempty(x)
      line('Parent', ax, 'XData', x, 'YData', y, 'Color', shades(min(s, 3), :), 'LineWidth', 1.5);
    end
  end
end
