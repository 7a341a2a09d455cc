% WRITE_PNG  Writes the figure h as a PNG (100 dpi) to fileName.
%
%   write_png(h, fileName)
%
%   The picture is printed into a private folder of its own (never into the
%   user's folder, and under a name of ours, so that the user's file name
%   reaches neither a shell nor a print driver), then its bytes go to
%   fileName through the toolkit's safe writer (private/write_file_atomically,
%   the stores' writer): a temporary beside the target renamed over it when
%   complete, so a failed write leaves an older file as it was and no partial
%   one, and devices, FIFOs, folders and write-protected files are refused.
%   Octave warns at each print that Ghostscript is missing, which the PNG
%   written here does not need.
function write_png(h, fileName)
  state = warning('off', 'all');
  restore = onCleanup(@() warning(state));
  folder = private_folder();
  removeFolder = onCleanup(@() remove_private_folder(folder));
  printed = fullfile(folder, 'figure.png');
  % gnuplot writes PNG itself through its cairo terminal; Octave's own -dpng
  % path for gnuplot figures would need Ghostscript.
  device = '-dpng';
  if exist('OCTAVE_VERSION', 'builtin') && strcmp(get(h, '__graphics_toolkit__'), 'gnuplot')
    device = '-dpngcairo';
  end
  try
    print(h, device, '-r100', printed);
  catch err
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s: %s', ...
          fileName, err.message);
  end
  fid = fopen(printed, 'r');
  if fid < 0
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s', fileName);
  end
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
  if isempty(bytes)
    error('eegscan:plot_music_map:file', 'plot_music_map: cannot draw the figure for %s', fileName);
  end
  try
    write_file_atomically(fileName, bytes);
  catch err
    % Octave puts the MEX file's name before its message.
    error(err.identifier, 'plot_music_map: %s', regexprep(err.message, '^write_file_atomically: ', ''));
  end
end
