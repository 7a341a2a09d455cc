% COLOUR_TICKS  Ticks at round values inside the colour range; on a log
% scale at 1, 2 and 5 times powers of ten (only the powers when the range
% is wide).
%
%   [ticks, labels] = colour_ticks(limits, scale)
%
%   Inputs: limits 1 x 2 (values, or log10 of them); scale 'log' or
%   'linear'. Outputs: ticks (in the units of limits) and their labels
%   (the values, as text).
function [ticks, labels] = colour_ticks(limits, scale)
  if strcmp(scale, 'log')
    decades = floor(limits(1)):ceil(limits(2));
    if diff(limits) > 4
      candidates = 10 .^ decades;
    else
      candidates = kron(10 .^ decades, [1 2 5]);
    end
    values = candidates(log10(candidates) >= limits(1) - 1e-9 & log10(candidates) <= limits(2) + 1e-9);
    if numel(values) < 2
      values = 10 .^ limits;
    end
    ticks = log10(values);
  else
    step = 10 ^ floor(log10(diff(limits) / 4));
    if diff(limits) / step > 10
      step = step * 2;
    end
    values = step * (ceil(limits(1) / step):floor(limits(2) / step));
    ticks = values;
  end
  labels = arrayfun(@(v) sprintf('%.4g', v), values, 'UniformOutput', false);
end
