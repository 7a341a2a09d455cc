function test_demo()
  % The demo of scripts/demo.sh from start to end: it must finish, print its
  % table, find each of the three dipoles within one grid step on the
  % sphere head and on the BEM head with its orientation within 10 degrees,
  % and leave both figures.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));  % the demo under test
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() remove_folder(folder));
  [text, study] = evalc('eegscan_demo(folder)');
  printf('%s', text);

  assert(~isempty(strfind(text, 'Localisation errors')), 'no table printed');
  for model = {'sphere', 'bem'}
    result = study.(model{1});
    assert(numel(result.locationError) == 3, '%s: %d dipoles in the table', model{1}, numel(result.locationError));
    assert(all(result.locationError <= result.spacing), '%s: localisation errors %s mm, grid step %g mm', ...
           model{1}, mat2str(result.locationError, 3), result.spacing);
    assert(all(result.orientationError <= 10), '%s: orientation errors %s degrees', ...
           model{1}, mat2str(result.orientationError, 3));
    assert(all(isfinite(result.momentError)), '%s: moment errors %s', model{1}, mat2str(result.momentError));
    info = imfinfo(result.figure);
    % A row of slices through each of the three dipoles found.
    assert(info.Width == 1500 && info.Height == 560 + 2 * 480, '%s: figure of %d x %d pixels', model{1}, ...
           info.Width, info.Height);
    assert(~isempty(strfind(text, result.figure)), 'the path of %s is not printed', result.figure);
  end
  disp('test_demo passed');
end

function remove_folder(folder)
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
