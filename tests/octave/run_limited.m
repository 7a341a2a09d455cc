function output = run_limited(limitKiB, code)
  % output = run_limited(limitKiB, code): runs the Octave code in a fresh
  % octave-cli whose address space is limited to limitKiB KiB (ulimit -v),
  % with this session's path, and returns what it printed. The code prints
  % what the caller checks; an error in it ends the child, not this session.
  script = [tempname() '.m'];
  fid = fopen(script, 'w');
  % A child that runs out of memory writes no workspace into the folder.
  fprintf(fid, 'crash_dumps_octave_core(false);\n');
  fprintf(fid, 'path(%s);\n', quoted(path()));
  fprintf(fid, '%s\n', code);
  fclose(fid);
  cleanup = onCleanup(@() delete(script));
  octave = fullfile(OCTAVE_HOME(), 'bin', 'octave-cli');
  if ~exist(octave, 'file')
    octave = 'octave-cli';
  end
  [~, output] = system(sprintf('ulimit -v %d; "%s" --norc --no-history "%s" 2>&1', ...
                               limitKiB, octave, script));
end

function text = quoted(s)
  text = ['''' strrep(s, '''', '''''') ''''];
end
