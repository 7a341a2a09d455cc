% DRAW_COLOUR_BAR  One colour bar for all panels, its ticks placed by value
% within the colour limits, its label naming the quantity.
%
%   draw_colour_bar(ax, position, limits, scale, label)
%
%   Inputs: ax, a panel the bar is made from (it keeps its place);
%   position, the bar's (normalized); limits 1 x 2 (values or log10);
%   scale 'log' or 'linear'; label the quantity's name ('V1' and 'V2' are
%   said in words, see colour_bar_label).
function draw_colour_bar(ax, position, limits, scale, label)
  kept = get(ax, 'Position');
  bar = colorbar(ax);
  set(ax, 'Position', kept);
  set(bar, 'Position', position, 'FontSize', 12);
  [ticks, tickLabels] = colour_ticks(limits, scale);
  barLabel = colour_bar_label(label, scale);
  % The caller's texts as written: no TeX subscripts from an underscore.
  % Octave's colour bar is an axes; MATLAB's has Ticks and a Label.
  where = (ticks - limits(1)) / (limits(2) - limits(1));
  if isprop(bar, 'Ticks')
    set(bar, 'Limits', [0 1], 'Ticks', where, 'TickLabels', tickLabels);
    set(get(bar, 'Label'), 'String', barLabel, 'FontSize', 11, 'Interpreter', 'none');
  else
    set(bar, 'YTick', where, 'YTickLabel', tickLabels);
    set(get(bar, 'YLabel'), 'String', barLabel, 'FontSize', 11, 'Interpreter', 'none');
  end
end
