% COLOUR_PALETTE  The map's 256 colours: viridis where the host has it,
% else parula.
function palette = colour_palette()
  if exist('viridis', 'file')
    palette = viridis(256);
  else
    palette = parula(256);
  end
end
