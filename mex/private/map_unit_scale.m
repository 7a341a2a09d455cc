% MAP_UNIT_SCALE  Millimetres per length unit of plot_music_map's inputs.
%
%   [scale, unit] = map_unit_scale(grid, options)
%
%   The unit is the head's (options.head.unit) when it names one, else
%   'Units' (default 'm'); a head's unit and a 'Units' that differ are an
%   error. A grid of more than one point whose bounding box's largest side
%   is over 1 m or under 1 cm in that unit cannot be a head's grid: it is
%   refused rather than drawn in a wrong unit (a grid in mm taken for
%   metres would be labelled tens of metres).
%
%   Inputs: grid nPoints x 3, options from check_map_arguments.
%   Outputs: scale (1000, 10 or 1), unit ('m', 'cm' or 'mm').
function [scale, unit] = map_unit_scale(grid, options)
  unit = options.units;
  if ~isempty(options.head) && ~isempty(options.head.unit)
    if options.unitGiven && ~strcmp(options.head.unit, options.units)
      error('eegscan:plot_music_map:badInput', ...
            'plot_music_map: the head is in %s but ''Units'' says %s', options.head.unit, options.units);
    end
    unit = options.head.unit;
  end
  millimetres = struct('m', 1000, 'cm', 10, 'mm', 1);
  scale = millimetres.(unit);
  side = max(max(grid, [], 1) - min(grid, [], 1)) * scale / 1000;   % metres
  if size(grid, 1) > 1 && (side > 1 || side < 0.01)
    error('eegscan:plot_music_map:badInput', ...
          ['plot_music_map: the grid spans %g %s (%g m), which no head''s grid does (1 cm .. 1 m): ' ...
           'give its unit (''Units'' ''m'', ''cm'' or ''mm'', or a head with field unit)'], ...
          side * 1000 / scale, unit, side);
  end
end
