% SIDE_MARKS  L/R at the sides of the axial and coronal panels (x grows to
% the subject's right), front (nose) at the top of the axial panel and
% front/back on the sagittal one (y grows toward the nose).
%
%   side_marks(ax, name, low, high, across, up)
%
%   Inputs: the axes; the panel's name; the corners of the box drawn (mm);
%   the panel's axes across and up.
function side_marks(ax, name, low, high, across, up)
  style = {'Parent', ax, 'FontWeight', 'bold', 'Color', [0.15 0.15 0.15], 'Tag', 'plot_music_map_mark'};
  inset = 0.04 * (high - low);
  middleUp = (low(up) + high(up)) / 2;
  switch name
    case {'axial', 'coronal'}
      text(style{:}, 'Position', [low(across) + inset(across), middleUp], 'String', 'L', ...
           'HorizontalAlignment', 'left');
      text(style{:}, 'Position', [high(across) - inset(across), middleUp], 'String', 'R', ...
           'HorizontalAlignment', 'right');
      if strcmp(name, 'axial')
        text(style{:}, 'Position', [(low(across) + high(across)) / 2, high(up) - inset(up)], ...
             'String', 'front (nose)', 'HorizontalAlignment', 'center', 'VerticalAlignment', 'top');
      end
    otherwise
      text(style{:}, 'Position', [high(across) - inset(across), middleUp], 'String', 'front', ...
           'HorizontalAlignment', 'right');
      text(style{:}, 'Position', [low(across) + inset(across), middleUp], 'String', 'back', ...
           'HorizontalAlignment', 'left');
  end
end
