function unit = unit_of_size(positions)
  % unit = unit_of_size(positions): the length unit of an electrode cap
  % (nE x 3) judged from its size, read_electrodes' rule for files that do
  % not state one: a head's radius is 7-12 cm, so half the cap's largest
  % extent in 0.04-0.2 is 'm', in 4-20 'cm', in 40-200 'mm', otherwise ''
  % (also for fewer than 3 electrodes). Used by eeglab_data and
  % fieldtrip_data.
  r = max(max(positions, [], 1) - min(positions, [], 1)) / 2;
  unit = '';
  if size(positions, 1) < 3
    return;
  elseif r >= 0.04 && r <= 0.2
    unit = 'm';
  elseif r >= 4 && r <= 20
    unit = 'cm';
  elseif r >= 40 && r <= 200
    unit = 'mm';
  end
end
