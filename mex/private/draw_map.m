% DRAW_MAP  plot_music_map's figure: a row of three panels per point (or
% one row of projections), one colour bar, the key and the title.
%
%   draw_map(h, map, layout)
%
%   Inputs: the figure h; map, a struct with fields grid (mm), shown and
%   limits (map_colour_values), spacing and origin (mm), planes and
%   captions (map_rows), low and high (map_extent), near (mm), marks
%   (map_marks), scale, label and title (the options); layout (map_layout).
function draw_map(h, map, layout)
  palette = colour_palette();
  set(h, 'Colormap', palette);
  % Panel: name, the axis normal to it, its horizontal and vertical axes.
  panels = {'axial', 3, 1, 2; 'coronal', 2, 1, 3; 'sagittal', 1, 2, 3};
  letters = 'xyz';
  projection = all(isnan(map.planes(:)));
  shownMarks = false(1, 3);
  for r = 1:size(map.planes, 1)
    plane = map.planes(r, :);
    caption = axes('Parent', h, 'Position', layout.captions{r}, 'Visible', 'off', 'XLim', [0 1], 'YLim', [0 1]);
    text('Parent', caption, 'Position', [0 0.5], 'String', map.captions{r}, 'HorizontalAlignment', 'left', ...
         'FontSize', 13, 'FontWeight', 'bold', 'Interpreter', 'none', 'Tag', 'plot_music_map_row');
    for p = 1:3
      [name, normal, across, up] = panels{p, :};
      ax = axes('Parent', h, 'Position', layout.panels{r, p});
      hold(ax, 'on');
      if projection
        values = cells_of_projection(map.grid, map.shown, map.spacing, map.origin, normal, across, up);
        title(ax, sprintf('%s   largest along %s', name, letters(normal)));
      else
        values = cells_of_slice(map.grid, map.shown, map.spacing, map.origin, normal, across, up, plane(normal));
        title(ax, sprintf('%s   %s = %.1f mm', name, letters(normal), round(10 * plane(normal)) / 10 + 0));   % no -0.0
      end
      draw_cells(ax, values, map.origin, map.spacing, across, up, map.limits, palette);
      % The image holds its colours itself; the colour limits [0 1] only
      % place the colour bar (some toolkits rescale true colour by them).
      set(ax, 'CLim', [0 1], 'YDir', 'normal', 'Layer', 'top', 'Box', 'on', 'FontSize', 12, ...
              'DataAspectRatio', [1 1 1], 'XLim', [map.low(across) map.high(across)], ...
              'YLim', [map.low(up) map.high(up)]);
      xlabel(ax, sprintf('%s (mm)', letters(across)));
      ylabel(ax, sprintf('%s (mm)', letters(up)));
      if ~projection
        % The other two slices, as dashed lines.
        line('Parent', ax, 'XData', plane(across) * [1 1], 'YData', [map.low(up) map.high(up)], ...
             'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
        line('Parent', ax, 'XData', [map.low(across) map.high(across)], 'YData', plane(up) * [1 1], ...
             'LineStyle', '--', 'Color', [0.6 0.6 0.6]);
      end
      draw_head_outline(ax, map.marks, normal, across, up, plane(normal));
      drawn = draw_marks(ax, map.marks, normal, across, up, plane(normal), map.near, map.spacing);
      shownMarks = shownMarks | drawn;
      side_marks(ax, name, map.low, map.high, across, up);
    end
  end
  draw_colour_bar(ax, layout.bar, map.limits, map.scale, map.label);
  draw_key(h, layout.key, shownMarks, ~projection);
  if ~isempty(map.title)
    banner = axes('Parent', h, 'Position', layout.banner, 'Visible', 'off', 'XLim', [0 1], 'YLim', [0 1]);
    text('Parent', banner, 'Position', [0.5 0.5], 'String', map.title, 'HorizontalAlignment', 'center', ...
         'FontSize', 13, 'FontWeight', 'bold', 'Interpreter', 'none', 'Tag', 'plot_music_map_title');
  end
end
