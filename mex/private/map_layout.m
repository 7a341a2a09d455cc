% MAP_LAYOUT  Where plot_music_map puts each part, for any number of rows.
%
%   layout = map_layout(nRows, widths)
%
%   Every row has the same height in pixels and room of its own for its
%   caption, the panel titles, the tick labels and the axis labels, so no
%   label is clipped or overlaps another row whatever the number of rows;
%   the figure grows by a row's height per row.
%
%   Inputs: nRows; widths 1 x 3 extent of the box drawn along x, y, z (mm).
%   Output: a struct with fields size ([width height] in pixels), panels
%   (nRows x 3 cell of axes positions, normalized), captions (nRows x 1
%   cell of caption bands), bar (the colour bar's position), key and
%   banner (the key's band at the bottom and the title's at the top).
function layout = map_layout(nRows, widths)
  width = 1500;
  banner = 35;        % the figure's title
  rowHeight = 480;    % caption 36, panel titles 34, axes 352, tick and axis labels 58
  axesHeight = 352;
  below = 58;
  keyHeight = 45;
  height = banner + nRows * rowHeight + keyHeight;
  normal = @(x, y, w, h) [x / width, y / height, w / width, h / height];
  % Panel: the axes across and up (axial x-y, coronal x-z, sagittal y-z),
  % each as wide as its extent allows at the common height.
  pairs = [1 2; 1 3; 2 3];
  panelWidths = min(370, axesHeight * widths(pairs(:, 1)) ./ widths(pairs(:, 2)));
  layout.size = [width height];
  layout.panels = cell(nRows, 3);
  layout.captions = cell(nRows, 1);
  for r = 1:nRows
    bottom = height - banner - r * rowHeight + below;
    left = 75;
    for p = 1:3
      layout.panels{r, p} = normal(left, bottom, panelWidths(p), axesHeight);
      left = left + panelWidths(p) + 85;
    end
    layout.captions{r} = normal(20, bottom + axesHeight + 34, width - 40, 36);
  end
  lowest = height - banner - nRows * rowHeight + below;
  highest = height - banner - rowHeight + below + axesHeight;
  layout.bar = normal(1345, lowest, 20, highest - lowest);
  layout.key = normal(75, 5, 1275, keyHeight - 10);
  layout.banner = normal(0, height - banner, width, banner);
end
