% HAVE_GNUPLOT  Whether the gnuplot program Octave would run can be run.
function yes = have_gnuplot()
  program = 'gnuplot';
  if exist('gnuplot_binary', 'file')
    program = gnuplot_binary();
  end
  [status, ~] = system(sprintf('"%s" --version 2>&1', program));
  yes = status == 0;
end
