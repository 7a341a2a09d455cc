function test_plot_music_map_missing()
  % Without a display, plot_music_map names the Debian package that is
  % missing instead of failing somewhere inside the graphics: gnuplot (a
  % gnuplot program that cannot be run), then the font Octave measures text
  % in (a font folder without it; Octave reads that folder once per
  % session, so this runs in a session of its own before any text is drawn).
  if ~isempty(getenv('DISPLAY'))
    disp('test_plot_music_map_missing skipped: a display is present, the current toolkit is kept');
    return;
  end
  [x, y, z] = ndgrid(0:0.005:0.02);
  grid = [x(:) y(:) z(:)];
  values = sum(grid, 2);
  before = numel(get(0, 'Children'));

  program = gnuplot_binary();
  gnuplot_binary(fullfile(tempdir(), 'no-such-gnuplot'));
  try
    message = caught(@() plot_music_map(grid, values));
  catch err
    gnuplot_binary(program);
    rethrow(err);
  end
  gnuplot_binary(program);
  assert(~isempty(strfind(message, 'gnuplot-nox')), 'message [%s] names no package', message);

  fonts = tempname();
  mkdir(fonts);
  setenv('OCTAVE_FONTS_DIR', fonts);
  message = caught(@() plot_music_map(grid, values));
  rmdir(fonts);
  assert(~isempty(strfind(message, 'fonts-freefont-otf')), 'message [%s] names no package', message);
  assert(numel(get(0, 'Children')) == before, 'a failed call left a figure open');
  disp('test_plot_music_map_missing passed');
end

function message = caught(call)
  try
    call();
  catch err
    assert(strcmp(err.identifier, 'eegscan:plot_music_map:file'), 'got %s: %s', err.identifier, err.message);
    message = err.message;
    return;
  end
  error('test:noError', 'expected eegscan:plot_music_map:file, but the call returned');
end
