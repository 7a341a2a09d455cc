% MAP_COLOUR_VALUES  What the colours show: the values, or their log10.
%
%   [shown, limits] = map_colour_values(values, scale)
%
%   Inputs: values nPoints vector; scale 'log' or 'linear'.
%   Outputs: shown nPoints x 1 (NaN where a value cannot be shown: NaN,
%   Inf, or zero or negative on a log scale); limits 1 x 2, the colour
%   range (widened by 1 when all shown values are equal).
function [shown, limits] = map_colour_values(values, scale)
  shown = double(values(:));
  if strcmp(scale, 'log')
    shown(~(shown > 0)) = NaN;
    shown = log10(shown);
  end
  shown(~isfinite(shown)) = NaN;
  finite = shown(~isnan(shown));
  if isempty(finite)
    limits = [0 1];
  else
    limits = [min(finite), max(finite)];
  end
  if limits(2) <= limits(1)
    limits = limits + [-0.5 0.5];
  end
end
