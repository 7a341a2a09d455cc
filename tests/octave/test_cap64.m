function test_cap64()
  % The shipped 64-electrode cap: read back with read_electrodes it is what
  % data/make_cap64.m computes (to the 0.1 micrometre the file keeps), in mm,
  % with the 10-10 system's names once each, on the sphere of radius 90 mm
  % about (0, 0, 40) mm, mirror-symmetric, with the midline in equal steps
  % and the reference points on z = 0.
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  addpath(fullfile(root, 'data'));
  [positions, labels, unit] = read_electrodes(fullfile(root, 'data', 'cap64_10-10_electrodes.tsv'));
  assert(strcmp(unit, 'mm'), 'unit ''%s''', unit);
  [computed, computedLabels] = make_cap64();
  assert(isequal(labels, computedLabels), 'the file''s labels differ from make_cap64''s');
  assert(max(abs(positions(:) - computed(:))) <= 5e-5 + 1e-12, 'the file differs from make_cap64''s positions');

  tenTen = {'Fp1' 'Fpz' 'Fp2' 'AF7' 'AF3' 'AFz' 'AF4' 'AF8' 'F7' 'F5' 'F3' 'F1' 'Fz' 'F2' 'F4' 'F6' 'F8' ...
            'FT7' 'FC5' 'FC3' 'FC1' 'FCz' 'FC2' 'FC4' 'FC6' 'FT8' 'T7' 'C5' 'C3' 'C1' 'Cz' 'C2' 'C4' 'C6' 'T8' ...
            'TP7' 'CP5' 'CP3' 'CP1' 'CPz' 'CP2' 'CP4' 'CP6' 'TP8' 'P7' 'P5' 'P3' 'P1' 'Pz' 'P2' 'P4' 'P6' 'P8' ...
            'PO7' 'PO3' 'POz' 'PO4' 'PO8' 'O1' 'Oz' 'O2' 'P9' 'P10' 'Iz'};
  assert(numel(labels) == 64 && isequal(sort(labels), sort(tenTen')), 'not the 64 names of the cap');

  centre = [0 0 40];
  distance = sqrt(sum((positions - centre) .^ 2, 2));
  assert(max(abs(distance - 90)) < 1e-3, 'an electrode %.4f mm off the sphere', max(abs(distance - 90)));

  % Left (odd number) and right (even number) mirror each other in x = 0;
  % the midline (z) sits on it.
  for k = 1:64
    name = labels{k};
    digits = regexp(name, '\d+$', 'match', 'once');
    if isempty(digits)
      assert(abs(positions(k, 1)) < 1e-4, '%s is off the midline', name);
      continue;
    end
    number = str2double(digits);
    mirror = find(strcmp(labels, [name(1:end - numel(digits)) num2str(number + 1 - 2 * (mod(number, 2) == 0))]));
    assert(numel(mirror) == 1, 'no mirror of %s', name);
    assert(max(abs(positions(mirror, :) - positions(k, :) .* [-1 1 1])) < 1e-4, '%s and its mirror', name);
  end

  % Midline Fpz ... Oz, Iz: equal tenths of the arc from the nasion, which
  % lies, like the inion and the preauricular points, at z = 0.
  midline = {'Fpz' 'AFz' 'Fz' 'FCz' 'Cz' 'CPz' 'Pz' 'POz' 'Oz' 'Iz'};
  u = zeros(numel(midline), 3);
  for k = 1:numel(midline)
    u(k, :) = (positions(strcmp(labels, midline{k}), :) - centre) / 90;
  end
  steps = acosd(sum(u(1:end - 1, :) .* u(2:end, :), 2));
  below = asind(40 / 90);
  assert(max(abs(steps - (180 + 2 * below) / 10)) < 1e-3, 'midline steps %s', mat2str(steps', 6));
  assert(abs(positions(strcmp(labels, 'Iz'), 3)) < 1e-4, 'Iz not at z = 0');
  assert(abs(positions(strcmp(labels, 'Cz'), 3) - 130) < 1e-4, 'Cz not at the vertex');
  disp('test_cap64 passed');
end
