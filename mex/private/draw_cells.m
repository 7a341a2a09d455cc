% DRAW_CELLS  A panel's cells as an RGB image, one pixel per lattice cell,
% white where a cell has no value (never a palette colour).
%
%   draw_cells(ax, cells, origin, spacing, across, up, limits, palette)
%
%   Inputs: the axes; cells rows x columns (cells_of_slice); the lattice's
%   origin and spacing (mm); the panel's axes across and up; the colour
%   limits; palette nColours x 3.
function draw_cells(ax, cells, origin, spacing, across, up, limits, palette)
  [rows, columns] = size(cells);
  level = 1 + round((size(palette, 1) - 1) * (cells - limits(1)) / (limits(2) - limits(1)));
  level = min(max(level, 1), size(palette, 1));
  rgb = ones(rows, columns, 3);
  known = ~isnan(cells);
  for c = 1:3
    channel = ones(rows, columns);
    channel(known) = palette(level(known), c);
    rgb(:, :, c) = channel;
  end
  image('Parent', ax, 'XData', origin(across) + spacing * [0, columns - 1], ...
        'YData', origin(up) + spacing * [0, rows - 1], 'CData', rgb, 'Tag', 'plot_music_map_slice');
end
