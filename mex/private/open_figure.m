% OPEN_FIGURE  A figure that can be printed here: in Octave without a
% display only the gnuplot toolkit can draw, and Octave needs its own font
% for any text (its absence is an error naming the Debian package).
%
%   h = open_figure(toFile, pixels)
%
%   Inputs: toFile, true when the figure goes to a file (it is then
%   invisible); pixels [width height], the size of the figure and of its
%   PNG. Output: the figure handle.
function h = open_figure(toFile, pixels)
  octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
  visible = 'on';
  if toFile
    visible = 'off';
  end
  if ~octave
    h = figure('Visible', visible, 'Color', 'w');
    set(h, 'PaperUnits', 'inches', 'PaperPosition', [0 0 pixels / 100]);   % at 100 dpi
    return;
  end
  if exist('have_window_system')
    headless = ~have_window_system();
  else
    headless = isunix() && ~ismac() && isempty(getenv('DISPLAY'));
  end
  toolkit = '';
  if headless
    visible = 'off';
    if ~any(strcmp(available_graphics_toolkits(), 'gnuplot')) || ~have_gnuplot()
      error('eegscan:plot_music_map:file', ['plot_music_map: no graphics toolkit can draw without a display: ' ...
            'install gnuplot (Debian: sudo apt-get install gnuplot-nox)']);
    end
    toolkit = 'gnuplot';
  end
  state = warning('off', 'Octave:gnuplot-graphics');
  restore = onCleanup(@() warning(state));
  h = figure('Visible', visible, 'Color', 'w');
  if ~isempty(toolkit)
    graphics_toolkit(h, toolkit);
  end
  % gnuplot's cairo terminal takes the paper size at 72 dpi whatever the
  % resolution asked for: the same pixels either way.
  paper = [0 0 pixels / 100];
  if strcmp(get(h, '__graphics_toolkit__'), 'gnuplot')
    paper = [0 0 pixels] / 72;
  end
  set(h, 'PaperUnits', 'inches', 'PaperPosition', paper, 'Position', [100 100 pixels]);
  % Text extents come from Octave's own renderer: without its font the
  % first axes already fails, with a message about fonts.
  fontState = warning('off', 'all');
  try
    probe = axes('Parent', h, 'Visible', 'off');
    delete(probe);
    warning(fontState);
  catch err
    warning(fontState);
    close(h);
    if ~isempty(strfind(err.message, 'font')) || ~isempty(strfind(err.message, 'ft_'))
      error('eegscan:plot_music_map:file', ['plot_music_map: Octave cannot load the font it draws text with ' ...
            '(%s): install it (Debian: sudo apt-get install fonts-freefont-otf)'], err.message);
    end
    rethrow(err);
  end
end
