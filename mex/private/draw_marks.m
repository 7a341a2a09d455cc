% DRAW_MARKS  Electrodes, true sources and found dipoles near the panel's
% plane (all of them on a projection), projected onto it; each dipole as a
% white ring with an arrow along its orientation and its number.
%
%   drawn = draw_marks(ax, marks, normal, across, up, level, near, spacing)
%
%   Inputs: the axes; marks from map_marks (mm); the axis normal to the
%   panel and its axes across and up; the plane's coordinate (mm; NaN for
%   a projection); near, the distance within which a mark is drawn (mm);
%   the lattice spacing (mm). Output: drawn 1 x 3, which kinds appear.
function drawn = draw_marks(ax, marks, normal, across, up, level, near, spacing)
  is_near = @(points) isnan(level) | abs(points(:, normal) - level) <= near;
  drawn = false(1, 3);
  electrodes = marks.electrodes;
  close = is_near(electrodes);
  if any(close)
    drawn(1) = true;
    line('Parent', ax, 'XData', electrodes(close, across), 'YData', electrodes(close, up), ...
         'LineStyle', 'none', 'Marker', 'o', 'MarkerSize', 5, 'MarkerEdgeColor', 'k', 'MarkerFaceColor', 'w');
  end
  sources = marks.sources;
  close = is_near(sources);
  if any(close)
    drawn(2) = true;
    line('Parent', ax, 'XData', sources(close, across), 'YData', sources(close, up), ...
         'LineStyle', 'none', 'Marker', 'x', 'MarkerSize', 12, 'LineWidth', 2.5, 'Color', [0.9 0.05 0.05]);
  end
  positions = marks.dipolePositions;
  close = find(is_near(positions));
  if isempty(close)
    return;
  end
  drawn(3) = true;
  arrow = max(15, 3 * spacing);
  for k = close(:)'
    tail = positions(k, [across up]);
    direction = marks.dipoleOrientations(k, [across up]);
    if norm(direction) > 0.2
      tip = tail + arrow * direction;
      back = -direction / norm(direction);
      wing = 0.3 * arrow * [cosd(25) -sind(25); sind(25) cosd(25)] * back';
      wing2 = 0.3 * arrow * [cosd(-25) -sind(-25); sind(-25) cosd(-25)] * back';
      line('Parent', ax, 'XData', [tail(1) tip(1) NaN tip(1) + wing(1) tip(1) NaN tip(1) + wing2(1)], ...
           'YData', [tail(2) tip(2) NaN tip(2) + wing(2) tip(2) NaN tip(2) + wing2(2)], ...
           'Color', 'w', 'LineWidth', 2);
    end
    text('Parent', ax, 'Position', tail + [0.4 0.4] * arrow, 'String', sprintf('%d', k), 'Color', 'w', ...
         'FontWeight', 'bold', 'FontSize', 11, 'Tag', 'plot_music_map_dipole_number');
  end
  line('Parent', ax, 'XData', positions(close, across), 'YData', positions(close, up), ...
       'LineStyle', 'none', 'Marker', 'o', 'MarkerSize', 9, 'LineWidth', 2, ...
       'MarkerEdgeColor', 'w', 'MarkerFaceColor', 'none');
end
