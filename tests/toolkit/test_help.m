function test_help()
  % help <name> for every MEX function: the text comes from the help file
  % beside the MEX file (which stays the function that runs), and shows the
  % call form, the arguments, the errors with their identifiers and an
  % example.
  names = {'pemrick', 'tressin', 'karvelo', 'oblindra', 'sardovan', 'quillet', 'norveth'};
  if exist('bem_matrices', 'file') == 3
    names{end + 1} = 'bem_matrices';
  end
  for name = {'sphere_head', 'source_grid', 'lead_field', 'write_lead_field_store', 'bem_head', ...
               'music_scan', 'rap_music'}
    if exist(name{1}, 'file') == 3
      names{end + 1} = name{1};
    end
  end
  if exist('eegscan_threads', 'file') == 3
    names{end + 1} = 'eegscan_threads';
  end
  for k = 1:numel(names)
    name = names{k};
    assert(exist(name, 'file') == 3, '%s is not a MEX function on the path', name);
    text = evalc(['help ' name]);
    assert(~isempty(regexp(text, ['\<' name '\('], 'once')), 'help %s: no call form', name);
    assert(~isempty(strfind(text, ['eegscan:' name ':'])), 'help %s: no error identifiers', name);
    assert(~isempty(regexpi(text, 'Errors?\>', 'once')), 'help %s: no errors section', name);
    assert(~isempty(strfind(text, 'Example')), 'help %s: no example', name);
    assert(isempty(strfind(text, 'not documented')), 'help %s: %s', name, text);
  end
  % The functions written in the host language, and the MEX files
  % read_electrodes, read_surface, grid_peaks, refine_peaks and
  % align_electrodes: the same parts, and the example runs as shown.
  functions = {'read_electrodes', 'read_surface', 'icosphere', 'grid_peaks', 'plot_music_map', ...
               'refine_peaks', 'eeglab_data', 'fieldtrip_data', 'align_electrodes'};
  for name = {'offset_surface', 'simplify_surface', 'check_surfaces'}
    if exist(name{1}, 'file') == 3
      functions{end + 1} = name{1};
    end
  end
  for k = 1:numel(functions)
    name = functions{k};
    assert(any(exist(name, 'file') == [2 3]), '%s is not a function on the path', name);
    text = evalc(['help ' name]);
    assert(~isempty(regexp(text, ['\<' name '\('], 'once')), 'help %s: no call form', name);
    assert(~isempty(strfind(text, ['eegscan:' name ':'])), 'help %s: no error identifiers', name);
    example = regexp(text, 'Example[^\n]*\n(.*?)(\n\s*\n|See also|$)', 'tokens', 'once');
    assert(~isempty(example), 'help %s: no example', name);
    run_example(example{1}, name);
  end
  disp('test_help passed');
end

function run_example(example, name)
  % In a function of its own, so that the example's variables stay there.
  try
    evalc(example);
  catch err
    error('test:example', 'help %s: the example fails: %s\n%s', name, err.message, example);
  end
end
