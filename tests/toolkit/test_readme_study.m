function test_readme_study()
  % The README's study in Octave, run as a user copies it: from a folder
  % holding the project's data, it finds both simulated dipoles within one
  % grid step and writes its figure.
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  text = fileread(fullfile(root, 'README.md'));
  block = regexp(text, '## A study[^\n]*\n.*?\n\n((?:    [^\n]*\n)+)', 'tokens', 'once');
  assert(~isempty(block), 'README.md: no study found');
  code = regexprep(block{1}, '(^|\n)    ', '$1');
  folder = tempname();
  mkdir(folder);
  [err, message] = symlink(fullfile(root, 'data'), fullfile(folder, 'data'));
  assert(err == 0, 'symlink: %s', message);
  here = pwd();
  cleanup = onCleanup(@() restore(here, folder));
  cd(folder);
  randn('state', 1);
  [found, truth] = run_study(code);
  for k = 1:rows(truth)
    nearest = min(sqrt(sum((found - truth(k, :)) .^ 2, 2)));
    assert(nearest <= sqrt(3) * 0.005, 'dipole %d found %.1f mm away', k, 1000 * nearest);
  end
  assert(exist(fullfile(folder, 'map.png'), 'file') == 2, 'no figure written');
  disp('test_readme_study passed');
end

function [found, truth] = run_study(code)
  % In a function of its own, so that the study's variables stay there.
  evalc(code);
end

function restore(here, folder)
  cd(here);
  confirm_recursive_rmdir(false, 'local');
  rmdir(folder, 's');
end
