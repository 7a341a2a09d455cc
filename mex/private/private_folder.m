% PRIVATE_FOLDER  A new folder under the temporary folder, made by this
% call alone: mkdir fails where the name already exists, so nobody else's
% file or link is printed into. Its path holds no character a print driver
% might read specially; a temporary folder named otherwise gives way to
% /tmp.
function folder = private_folder()
  base = tempdir();
  if isempty(regexp(base, '^[A-Za-z0-9_./+-]+$', 'once'))
    base = '/tmp';
  end
  for attempt = 1:100
    folder = tempname(base);
    [made, ~, id] = mkdir(folder);
    if made && isempty(id)
      return;
    end
  end
  error('eegscan:plot_music_map:file', 'plot_music_map: cannot make a temporary folder in %s', base);
end
