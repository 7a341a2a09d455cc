function [positions, labels] = make_cap64(folder)
  % [positions, labels] = make_cap64([folder]): the 64 electrodes of the
  % shipped cap, placed by the 10-10 system's rules on a spherical head, and,
  % when folder is given, written there as cap64_10-10_electrodes.tsv (BIDS,
  % millimetres) with its cap64_10-10_coordsystem.json.
  %
  % The head: a sphere of radius 90 mm whose centre lies 40 mm above the
  % origin. The four reference points of the 10-10 system (nasion Nz, inion
  % Iz, preauricular points LPA and RPA) lie on the sphere's circle of
  % latitude z = 0, so the frame is the usual head frame: origin midway
  % between LPA and RPA, x toward RPA, y toward the nasion, z up (the
  % nasion is on the +y axis). Lengths along the scalp are arcs of the sphere:
  %   - midline Nz-Cz-Iz (a great circle) in tenths: Fpz AFz Fz FCz Cz CPz Pz
  %     POz Oz at 1 .. 9 tenths; Iz at its end;
  %   - the ring through Fpz, T7, Oz and T8 (a circle of latitude) in
  %     twentieths of its circumference: Fp1/2 AF7/8 F7/8 FT7/8 T7/8 TP7/8
  %     P7/8 PO7/8 O1/2 at 1 .. 9 twentieths either side of Fpz;
  %   - the lowest ring through Nz, LPA, Iz and RPA likewise: P9/10 at 7
  %     twentieths either side of Nz;
  %   - each row between them (AF, F, FC, C, CP, P, PO) runs along the circle
  %     through its ring electrode, its midline electrode and its other ring
  %     electrode, in eighths from ring to midline: e.g. F7 F5 F3 F1 Fz, of
  %     which this cap takes the 10-10 subset of 64 (Fp1 ... O2, with P9, P10
  %     and Iz).
  radius = 90;
  centre = [0 0 40];
  below = asin(-centre(3) / radius);    % latitude of Nz, LPA, RPA and Iz

  % Midline: the great circle x = 0 from Nz (front, at latitude `below`)
  % over the vertex to Iz, its angle from Nz split in tenths.
  span = pi - 2 * below;
  midline = @(tenths) centre + radius * [0, cos(below + span * tenths / 10), sin(below + span * tenths / 10)];
  % Rings of latitude: twentieths of the circumference from the front,
  % positive to the left (toward -x).
  fpz = midline(1);
  ringLatitude = asin((fpz(3) - centre(3)) / radius);
  ring = @(latitude, twentieths, side) centre + radius * ...
         [-side * cos(latitude) * sin(2 * pi * twentieths / 20), ...
          cos(latitude) * cos(2 * pi * twentieths / 20), sin(latitude)];

  names = {};
  points = zeros(0, 3);
  midlineNames = {'Fpz', 'AFz', 'Fz', 'FCz', 'Cz', 'CPz', 'Pz', 'POz', 'Oz'};
  % Row: ring electrodes (left, right), midline tenths, and the subset of
  % eighths (from the ring toward the midline) with their names on each side.
  rows = {
    'Fp1', 'Fp2', 1, [],      {},                    {}
    'AF7', 'AF8', 2, 2,       {'AF3'},               {'AF4'}
    'F7',  'F8',  3, [1 2 3], {'F5', 'F3', 'F1'},    {'F6', 'F4', 'F2'}
    'FT7', 'FT8', 4, [1 2 3], {'FC5', 'FC3', 'FC1'}, {'FC6', 'FC4', 'FC2'}
    'T7',  'T8',  5, [1 2 3], {'C5', 'C3', 'C1'},    {'C6', 'C4', 'C2'}
    'TP7', 'TP8', 6, [1 2 3], {'CP5', 'CP3', 'CP1'}, {'CP6', 'CP4', 'CP2'}
    'P7',  'P8',  7, [1 2 3], {'P5', 'P3', 'P1'},    {'P6', 'P4', 'P2'}
    'PO7', 'PO8', 8, 2,       {'PO3'},               {'PO4'}
    'O1',  'O2',  9, [],      {},                    {}
  };
  for r = 1:size(rows, 1)
    tenth = rows{r, 3};
    left = ring(ringLatitude, tenth, 1);
    right = ring(ringLatitude, tenth, -1);
    middle = midline(tenth);
    [names, points] = add(names, points, rows{r, 1}, left);
    for k = 1:numel(rows{r, 4})
      [names, points] = add(names, points, rows{r, 5}{k}, arc_point(left, middle, right, centre, rows{r, 4}(k) / 4));
    end
    [names, points] = add(names, points, midlineNames{tenth}, middle);
    for k = numel(rows{r, 4}):-1:1
      [names, points] = add(names, points, rows{r, 6}{k}, arc_point(right, middle, left, centre, rows{r, 4}(k) / 4));
    end
    [names, points] = add(names, points, rows{r, 2}, right);
  end
  [names, points] = add(names, points, 'P9', ring(below, 7, 1));
  [names, points] = add(names, points, 'Iz', midline(10));
  [names, points] = add(names, points, 'P10', ring(below, 7, -1));
  positions = points;
  labels = names;

  if nargin > 0
    fid = fopen(fullfile(folder, 'cap64_10-10_electrodes.tsv'), 'w');
    fprintf(fid, 'name\tx\ty\tz\ttype\n');
    for k = 1:numel(labels)
      fprintf(fid, '%s\t%.4f\t%.4f\t%.4f\tEEG\n', labels{k}, round_zero(positions(k, :)));
    end
    fclose(fid);
    nasion = midline(0);
    lpa = ring(below, 5, 1);
    rpa = ring(below, 5, -1);
    fid = fopen(fullfile(folder, 'cap64_10-10_coordsystem.json'), 'w');
    fprintf(fid, '{\n');
    fprintf(fid, '  "EEGCoordinateSystem": "Other",\n');
    fprintf(fid, '  "EEGCoordinateUnits": "mm",\n');
    fprintf(fid, ['  "EEGCoordinateSystemDescription": "Head frame: origin midway between LPA and RPA, ' ...
                  'x toward RPA, y toward the nasion, z up. Electrodes placed by the 10-10 rules on a ' ...
                  'sphere of radius %g mm centred at (%g, %g, %g) mm (data/make_cap64.m).",\n'], radius, centre);
    fprintf(fid, '  "AnatomicalLandmarkCoordinates": {\n');
    fprintf(fid, '    "NAS": [%.4f, %.4f, %.4f],\n', round_zero(nasion));
    fprintf(fid, '    "LPA": [%.4f, %.4f, %.4f],\n', round_zero(lpa));
    fprintf(fid, '    "RPA": [%.4f, %.4f, %.4f]\n', round_zero(rpa));
    fprintf(fid, '  },\n');
    fprintf(fid, '  "AnatomicalLandmarkCoordinateUnits": "mm"\n');
    fprintf(fid, '}\n');
    fclose(fid);
  end
end

function point = arc_point(from, middle, to, centre, share)
  % The point a share of the way from `from` to `middle` along the circle in
  % which the plane through from, middle and to cuts the sphere.
  normal = cross(middle - from, to - from);
  normal = normal / norm(normal);
  circleCentre = centre + dot(from - centre, normal) * normal;
  u = from - circleCentre;
  circleRadius = norm(u);
  u = u / circleRadius;
  v = cross(normal, u);
  w = middle - circleCentre;
  total = atan2(dot(w, v), dot(w, u));
  angle = share * total;
  point = circleCentre + circleRadius * (cos(angle) * u + sin(angle) * v);
end

function [names, points] = add(names, points, name, point)
  names{end + 1, 1} = name;
  points(end + 1, :) = point;
end

function values = round_zero(values)
  % No "-0.0000" in the file.
  values(abs(values) < 5e-5) = 0;
end
