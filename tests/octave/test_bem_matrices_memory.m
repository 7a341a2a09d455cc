% bem_matrices refuses, before the heavy work, a head whose matrices would
% not fit in the memory the process may use, and says how much it needs and
% how much there is. A child Octave limited to 700 MB of address space (of
% which Octave itself maps about 350 MB) is refused 3 x 1,280 triangles
% (about 530 MB at the peak) at once, then computes 3 x 80 triangles, and
% lives on. Without the check the large call computes B and then dies in
% the host's copy of it, or hangs in the LAPACK library's allocator.
addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
code = strjoin({
  'heads = {3, 1};'
  'for k = 1:2'
  '  [V, F] = icosphere(heads{k}, 1);'
  '  tic;'
  '  try'
  '    B = bem_matrices(''quillet'', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F);'
  '    printf(''[computed %d x %d]\n'', rows(B), columns(B));'
  '  catch err'
  '    printf(''[%s] [%s] after %.1f s\n'', err.identifier, err.message, toc);'
  '  end'
  'end'
  'printf(''session alive %d\n'', 1 + 1);'
}, "\n");
output = run_limited(700000, code);
pattern = ['\[eegscan:bem_matrices:tooLarge\] \[bem_matrices: the surfaces hold 3840 ' ...
           'triangles in all: the call needs 530 MB at its peak \(B and B3, the host''s ' ...
           'copies of them and work arrays\), but this process may use \d+ MB more ' ...
           '\(its address-space limit, ulimit -v\)\] after (\d+\.\d) s'];
refused = regexp(output, pattern, 'tokens', 'once');
assert(!isempty(refused), 'no tooLarge error as expected in:\n%s', output);
assert(str2double(refused{1}) < 1, 'refused only after %s s', refused{1});
assert(!isempty(strfind(output, '[computed 240 x 240]')), 'small head not computed:\n%s', output);
assert(!isempty(strfind(output, 'session alive 2')), 'session gone:\n%s', output);
