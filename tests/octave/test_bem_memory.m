% bem_matrices and bem_head refuse, before the heavy work, a head that
% would not fit in the memory the process may use, and say how much it
% needs and how much there is. A child Octave limited to 700 MB of address
% space (of which Octave itself maps about 350 MB) is refused, at once,
% bem_matrices of 3 x 1,280 triangles (about 530 MB at the peak) and
% bem_head of 5,120 + 1,280 + 1,280 (about 618 MB, the 7,680 x 7,680
% system matrix most of it); it then computes both for 3 x 80 triangles and
% lives on. Without the check the large
% bem_matrices computes B and then dies in the host's copy of it, or hangs
% in the LAPACK library's allocator.
code = strjoin({
  '[V4, F4] = icosphere(4, 1); [V3, F3] = icosphere(3, 1); [V1, F1] = icosphere(1, 1);'
  'shells = @(Va, Fa, Vb, Fb) {0.09 * Va, Fa, 0.081 * Vb, Fb, 0.072 * Vb, Fb};'
  'calls = {@() bem_matrices(''quillet'', shells(V3, F3, V3, F3){:}), '
  '         @() bem_head(''quillet'', shells(V4, F4, V3, F3){:}, 0.095 * V1(1:8, :)), '
  '         @() bem_matrices(''quillet'', shells(V1, F1, V1, F1){:}), '
  '         @() bem_head(''quillet'', shells(V1, F1, V1, F1){:}, 0.095 * V1(1:8, :))};'
  'for k = 1:numel(calls)'
  '  tic;'
  '  try'
  '    result = calls{k}();'
  '    if isstruct(result), result = result.electrodeRows; end'
  '    printf(''[computed %d x %d]\n'', rows(result), columns(result));'
  '  catch err'
  '    printf(''[%s] [%s] after %.1f s\n'', err.identifier, err.message, toc);'
  '  end'
  'end'
  'printf(''session alive %d\n'', 1 + 1);'
}, "\n");
output = run_limited(700000, code);
tail = [', but this process may use \d+ MB more \(its address-space limit, ulimit -v\)\] ' ...
        'after (\d+\.\d) s'];
matrices = regexp(output, ['\[eegscan:bem_matrices:tooLarge\] \[bem_matrices: the surfaces hold ' ...
                           '3840 triangles in all: the call needs 530 MB at its peak \(B and B3, ' ...
                           'the host''s copies of them and work arrays\)' tail], 'tokens', 'once');
head = regexp(output, ['\[eegscan:bem_head:tooLarge\] \[bem_head: the surfaces hold 7680 ' ...
                       'triangles in all: the call needs 618 MB at its peak \(the N x N system ' ...
                       'matrix, B3, the electrode rows, the host''s copies of them and work ' ...
                       'arrays\)' tail], 'tokens', 'once');
assert(!isempty(matrices) && !isempty(head), 'no tooLarge errors as expected in:\n%s', output);
assert(str2double(matrices{1}) < 1 && str2double(head{1}) < 1, 'refused only after %s s and %s s', ...
       matrices{1}, head{1});
assert(!isempty(strfind(output, '[computed 240 x 240]')), 'small bem_matrices not computed:\n%s', output);
assert(!isempty(strfind(output, '[computed 8 x 240]')), 'small bem_head not made:\n%s', output);
assert(!isempty(strfind(output, 'session alive 2')), 'session gone:\n%s', output);
