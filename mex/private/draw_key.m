% DRAW_KEY  A key below the panels, drawn with plain lines and text so
% that every toolkit shows it alike: the marks that appear, and the dashed
% lines of the other slices (not on projections).
%
%   draw_key(h, position, shownMarks, slices)
%
%   Inputs: the figure; the key's position (normalized); shownMarks 1 x 3
%   (electrodes, true sources, found dipoles); slices, true for slices.
function draw_key(h, position, shownMarks, slices)
  key = axes('Parent', h, 'Position', position, 'Visible', 'off', ...
             'XLim', [0 1], 'YLim', [0 1], 'Tag', 'plot_music_map_key');
  hold(key, 'on');
  entries = {'electrodes', 'true sources', 'found dipoles (number; arrow: orientation)', ...
             'planes of the other slices'};
  show = [shownMarks, slices];
  x = 0;
  for k = find(show)
    switch k
      case 1
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'o', ...
             'MarkerSize', 6, 'MarkerEdgeColor', 'k', 'MarkerFaceColor', 'w');
      case 2
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'x', ...
             'MarkerSize', 10, 'LineWidth', 2.5, 'Color', [0.9 0.05 0.05]);
      case 3
        line('Parent', key, 'XData', x + 0.01, 'YData', 0.5, 'LineStyle', 'none', 'Marker', 'o', ...
             'MarkerSize', 9, 'LineWidth', 2, 'MarkerEdgeColor', [0.25 0.25 0.25]);
      case 4
        line('Parent', key, 'XData', x + [0 0.025], 'YData', [0.5 0.5], 'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
    end
    text('Parent', key, 'Position', [x + 0.03, 0.5], 'String', entries{k}, 'FontSize', 11);
    x = x + 0.05 + 0.0075 * numel(entries{k});
  end
end
