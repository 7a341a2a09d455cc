% Memory that runs out is one error, eegscan:<function>:outOfMemory, with
% one message, wherever it strikes: in the numerical core's arrays (tressin's
% 20,000 x 20,000 covariance; it was eegscan:tressin:numeric "allocation
% failure 2 in dmatrix()") or in the host's allocation of an output
% (pemrick's 20,000 x 60,000 result; it was eegscan:pemrick:failed with the
% name twice). Each runs in a child Octave limited to 1.5 GB of address
% space; the child's session must survive and say so.
code = strjoin({
  'n = 20000; cog = 0.09 * randn(3, n); R = [0 0 0.02; 0.01 0 0.03]''; v = randn(n, 2);'
  'calls = {@() tressin(1:n, cog, [], [], [], R, v, 0.9, ''''), ...'
  '         @() pemrick(0.01 * randn(n, 3), 0.09 * randn(n, 3))};'
  'for k = 1:numel(calls)'
  '  try'
  '    evalc(''calls{k}()'');'
  '    printf(''no error\n'');'
  '  catch err'
  '    printf(''[%s] [%s]\n'', err.identifier, err.message);'
  '  end'
  'end'
  'printf(''session alive %d\n'', 1 + 1);'
}, "\n");
output = run_limited(1500000, code);
expected = {
  '[eegscan:tressin:outOfMemory] [tressin: not enough memory for this call]'
  '[eegscan:pemrick:outOfMemory] [pemrick: not enough memory for this call]'
  'session alive 2'
};
for k = 1:numel(expected)
  assert(!isempty(strfind(output, expected{k})), 'missing [%s] in:\n%s', expected{k}, output);
end
