% REMOVE_PRIVATE_FOLDER  Removes the printed figure and the folder that
% private_folder made.
function remove_private_folder(folder)
  printed = fullfile(folder, 'figure.png');
  if exist(printed, 'file')
    delete(printed);
  end
  if exist(folder, 'dir')
    rmdir(folder);
  end
end
