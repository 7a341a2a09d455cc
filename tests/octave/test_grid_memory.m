% lead_field and source_grid refuse, before computing, a call whose peak
% would not fit in the memory the process may use, and say how much it
% needs: the output, the host's copy of it (Octave copies every output) and
% the work arrays. A child Octave limited to 1 GB of address space (of which
% Octave itself maps about 350 MB) is refused at once a lead field of
% 100,000 points at 256 electrodes (614 MB; 1.4 GB with the host's copy and
% the threads) and grids of 0.3 mm in a sphere and in a closed surface
% (about 5.4e7 points each; 2.8 and 3.0 GB with their copies and work
% arrays); the same functions then compute at sizes that fit, and the
% session lives on. Before, the lead field computed for the whole call and
% then died in the host's copy, and the grid visited the whole lattice first.
code = strjoin({
  'head = sphere_head(head_cap(256, 90, [0 0 0], 0, 1));'
  '[V, F] = icosphere(3, 72); bem = struct(''kind'', ''bem'', ''vertices'', {{[], [], V}}, ''faces'', {{[], [], F}});'
  'rand(''state'', 3); big = 60 * (rand(100000, 3) - 0.5);'
  'calls = {@() lead_field(head, big), @() source_grid(head, 0.3), @() source_grid(bem, 0.3), ...'
  '         @() lead_field(head, big(1:2000, :)), @() source_grid(head, 3), @() source_grid(bem, 3)};'
  'for k = 1:numel(calls)'
  '  tic;'
  '  try'
  '    result = calls{k}();'
  '    printf(''[computed %d x %d]\n'', rows(result), columns(result));'
  '  catch err'
  '    printf(''[%s] [%s] after %.1f s\n'', err.identifier, err.message, toc);'
  '  end'
  'end'
  'printf(''session alive %d\n'', 1 + 1);'
}, "\n");
output = run_limited(1000000, code);
tail = [', but this process may use \d+ MB more \(its address-space limit, ulimit -v\)\] ' ...
        'after (\d+\.\d) s'];
refusals = {
  ['\[eegscan:lead_field:tooLarge\] \[lead_field: the lead field of 100000 points at 256 ' ...
   'electrodes takes 615 MB: the call needs 1.\d GB at its peak \(the lead field, the host''s ' ...
   'copy of it and work arrays\)' tail]
  ['\[eegscan:source_grid:tooLarge\] \[source_grid: a spacing of 0.3 gives about 5\d{7} points: ' ...
   'the call needs [23].\d GB at its peak \(the grid''s coordinates, the host''s copy of them and ' ...
   'work arrays\)' tail]
};
for k = 1:numel(refusals)
  found = regexp(output, refusals{k}, 'tokens');
  expected = 1 + (k == 2);  % the sphere's grid and the surface's
  assert(numel(found) == expected, 'refusal %d not seen %d times in:\n%s', k, expected, output);
  for m = 1:numel(found)
    assert(str2double(found{m}{1}) < 1, 'refused only after %s s', found{m}{1});
  end
end
for shown = {'[computed 256 x 6000]', '[computed 54435 x 3]', '[computed 53919 x 3]', 'session alive 2'}
  assert(!isempty(strfind(output, shown{1})), 'missing %s in:\n%s', shown{1}, output);
end

% A spacing too small for any machine is refused with the count it would
% give, never a wrapped-around one.
head = sphere_head(head_cap(64, 90, [0 0 0], 0, 1));
for spacing = [1e-4 1e-300]
  try
    source_grid(head, spacing);
    error('source_grid of spacing %g not refused', spacing);
  catch err
    assert(strcmp(err.identifier, 'eegscan:source_grid:tooLarge'), '%s', err.message);
    assert(!isempty(regexp(err.message, ['^source_grid: a spacing of \S+ gives (about [\d.e+]+|' ...
                                         'more than 1e300) points: the spacing is too small'], 'once')), ...
           'message [%s]', err.message);
  end
end
disp('test_grid_memory passed');
