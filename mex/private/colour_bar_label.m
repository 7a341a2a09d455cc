% COLOUR_BAR_LABEL  The colour bar's label: the quantity's name, what V1
% and V2 measure said in words, and the scale. One line: the gnuplot
% toolkit takes no line breaks in a label.
%
%   text = colour_bar_label(label, scale)
%
%   Inputs: label, the quantity's name; scale 'log' or 'linear'.
%   Output: a character row.
function text = colour_bar_label(label, scale)
  switch label
    case 'V1'
      % V1 = 1 / smallest eigenvalue of U'*Pnoise*U = 1 / (1 - c^2), c the
      % subspace correlation of the best-oriented dipole.
      text = 'V1: fit of the best dipole to the signal subspace';
    case 'V2'
      text = 'V2: lead-field power over its noise-subspace power';
    otherwise
      text = label;
  end
  if strcmp(scale, 'log')
    text = [text ' (log scale)'];
  end
end
