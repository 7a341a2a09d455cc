% READ_ELECTRODES  Electrode positions and labels from a text file.
%
%   [positions, labels, unit] = read_electrodes(fileName)
%
%   Reads the common text formats of EEG electrode positions. The format is
%   chosen by the file's extension; a file with any other extension is
%   recognised by its content.
%     .tsv          BIDS electrodes.tsv: tab-separated, a header line naming
%                   the columns, among them name, x, y and z (any order, other
%                   columns ignored). A coordinate 'n/a' gives NaN (the row is
%                   kept, so that labels stay in channel order). The unit comes
%                   from the sidecar *_coordsystem.json beside the file
%                   (EEGCoordinateUnits), when there is one.
%     .elc          NumberPositions=, UnitPosition (mm, cm or m), a Positions
%                   block (x y z, or "label: x y z" per line) and a Labels
%                   block (labels separated by white space).
%     .sfp          one electrode per line: label x y z.
%     .xyz          one electrode per line: number x y z label.
%     .loc / .locs  one electrode per line in polar form: number, angle
%                   theta (degrees), radius, label. theta is the azimuth
%                   seen from above, 0 at the nose, positive toward the right
%                   ear; radius is the angular distance from the vertex as a
%                   share of 180 degrees (0.5 on the equator through nose and
%                   ears, above 0.5 below it). Mapped onto the unit sphere in
%                   the frame x toward the right ear, y toward the nose, z up:
%                     x = sin(radius*pi) * sin(theta)
%                     y = sin(radius*pi) * cos(theta)
%                     z = cos(radius*pi)
%                   Trailing dots of labels (padding in old files) are dropped.
%     .csv          comma-separated, a header line naming the columns name,
%                   x, y and z (any order, other columns ignored); 'n/a' or
%                   an empty field gives NaN.
%   Blank lines are skipped, and so are lines starting with # (except in
%   .tsv and .csv files, where every line counts).
%
%   Input:
%     fileName   a character row: the path of the file.
%
%   Outputs:
%     positions  nE x 3 electrode positions, one per row, in the file's unit
%                and frame (the unit sphere for .loc/.locs).
%     labels     nE x 1 cell array of character rows, in the file's order.
%     unit       'mm', 'cm' or 'm' where the file states its unit (.elc, or
%                a BIDS sidecar), '' where it does not.
%
%   @error usage@ not exactly one input
%   @error badInput@ fileName not a character row
%   @error file@ a file that cannot be read or whose format cannot be told,
%   @+@ a malformed line (the message names the file and the line number),
%   @+@ or a file without electrodes
%
%   Example: read a BIDS electrodes file and convert it to metres.
%     fileName = [tempname() '_electrodes.tsv'];
%     fid = fopen(fileName, 'w');
%     fprintf(fid, 'name\tx\ty\tz\nCz\t0\t0\t95\nFz\t0\t67\t67\n');
%     fclose(fid);
%     [positions, labels] = read_electrodes(fileName);
%     positions = positions / 1000;   % mm to m, as the file's sidecar would say
%     delete(fileName);
%
%   See also SPHERE_HEAD, PLOT_MUSIC_MAP.
function [positions, labels, unit] = read_electrodes(varargin)
  if nargin ~= 1
    error('eegscan:read_electrodes:usage', ...
          'read_electrodes: usage: [positions, labels, unit] = read_electrodes(fileName)');
  end
  fileName = varargin{1};
  if ~ischar(fileName) || size(fileName, 1) ~= 1
    error('eegscan:read_electrodes:badInput', 'read_electrodes: fileName must be a character row');
  end
  if exist(fileName, 'file') ~= 2
    error('eegscan:read_electrodes:file', 'read_electrodes: cannot read %s: no such file', fileName);
  end
  fid = fopen(fileName, 'r');
  if fid < 0
    error('eegscan:read_electrodes:file', 'read_electrodes: cannot open %s', fileName);
  end
  text = fread(fid, Inf, '*char')';
  fclose(fid);
  if numel(text) >= 3 && all(double(text(1:3)) == [239 187 191])
    text = text(4:end);   % UTF-8 byte order mark
  end
  lines = regexp(text, '\r\n|\n|\r', 'split');

  [~, ~, extension] = fileparts(fileName);
  format = lower(extension);
  known = {'.tsv', '.elc', '.sfp', '.xyz', '.loc', '.locs', '.csv'};
  if ~any(strcmp(format, known))
    format = format_from_content(lines, fileName);
  end
  unit = '';
  switch format
    case '.tsv'
      [positions, labels] = read_table(lines, sprintf('\t'), fileName);
      unit = sidecar_unit(fileName);
    case '.csv'
      [positions, labels] = read_table(lines, ',', fileName);
    case '.elc'
      [positions, labels, unit] = read_elc(lines, fileName);
    case '.sfp'
      [positions, labels] = read_columns(lines, fileName, 'sfp');
    case '.xyz'
      [positions, labels] = read_columns(lines, fileName, 'xyz');
    otherwise
      [positions, labels] = read_columns(lines, fileName, 'loc');
  end
  if isempty(labels)
    error('eegscan:read_electrodes:file', 'read_electrodes: %s holds no electrodes', fileName);
  end
end

function format = format_from_content(lines, fileName)
  % The first line that is neither blank nor a comment decides, except for
  % .elc files, which are known by their keywords anywhere.
  if any(~cellfun(@isempty, regexp(lines, '^\s*(NumberPositions|Positions|UnitPosition)\>', 'once')))
    format = '.elc';
    return;
  end
  [line, number] = first_data_line(lines);
  format = '';
  if number > 0
    for candidate = {{sprintf('\t'), '.tsv'}, {',', '.csv'}}
      names = lower(strtrim(regexp(line, candidate{1}{1}, 'split')));
      if all(ismember({'name', 'x', 'y', 'z'}, strip_quotes(names)))
        format = candidate{1}{2};
        return;
      end
    end
    fields = regexp(strtrim(line), '\s+', 'split');
    numeric = cellfun(@(field) is_number(field), fields);
    whole = cellfun(@(field) ~isempty(regexp(field, '^\d+$', 'once')), fields);
    if numel(fields) == 5 && whole(1) && all(numeric(2:4)) && ~numeric(5)
      format = '.xyz';
    elseif numel(fields) == 4 && whole(1) && all(numeric(2:3)) && ~numeric(4)
      format = '.loc';
    elseif numel(fields) == 4 && ~numeric(1) && all(numeric(2:4))
      format = '.sfp';
    end
  end
  if isempty(format)
    error('eegscan:read_electrodes:file', ...
          'read_electrodes: %s: cannot tell the format from the extension or the content', fileName);
  end
end

function [positions, labels] = read_table(lines, separator, fileName)
  % BIDS electrodes.tsv and .csv: a header line, then one electrode per line.
  [header, headerLine] = first_data_line(lines, false);
  if headerLine == 0
    error('eegscan:read_electrodes:file', 'read_electrodes: %s is empty', fileName);
  end
  names = lower(strip_quotes(strtrim(regexp(header, separator, 'split'))));
  columns = zeros(1, 4);
  wanted = {'name', 'x', 'y', 'z'};
  for k = 1:4
    found = find(strcmp(names, wanted{k}), 1);
    if isempty(found)
      malformed(fileName, headerLine, sprintf('the header names no column ''%s''', wanted{k}));
    end
    columns(k) = found;
  end
  positions = zeros(0, 3);
  labels = cell(0, 1);
  for number = headerLine + 1:numel(lines)
    line = lines{number};
    if isempty(strtrim(line))
      continue;
    end
    fields = strip_quotes(strtrim(regexp(line, separator, 'split')));
    if numel(fields) ~= numel(names)
      malformed(fileName, number, sprintf('%d fields where the header has %d', numel(fields), numel(names)));
    end
    label = fields{columns(1)};
    if isempty(label) || strcmpi(label, 'n/a')
      malformed(fileName, number, 'no electrode name');
    end
    point = zeros(1, 3);
    for k = 1:3
      field = fields{columns(k + 1)};
      if strcmpi(field, 'n/a') || (isempty(field) && separator == ',')
        point(k) = NaN;
      else
        [point(k), ok] = parse_number(field);
        if ~ok
          malformed(fileName, number, sprintf('%s = ''%s'' is not a number', wanted{k + 1}, field));
        end
      end
    end
    positions(end + 1, :) = point; %#ok<AGROW>
    labels{end + 1, 1} = label; %#ok<AGROW>
  end
end

function unit = sidecar_unit(fileName)
  % BIDS keeps the unit in <prefix>_coordsystem.json beside <prefix>_electrodes.tsv.
  unit = '';
  if numel(fileName) < numel('electrodes.tsv') || ...
     ~strcmpi(fileName(end - 13:end), 'electrodes.tsv')
    return;
  end
  sidecar = [fileName(1:end - 14) 'coordsystem.json'];
  if exist(sidecar, 'file') ~= 2
    return;
  end
  found = regexp(fileread(sidecar), '"EEGCoordinateUnits"\s*:\s*"([^"]*)"', 'tokens', 'once');
  if ~isempty(found) && any(strcmp(found{1}, {'mm', 'cm', 'm'}))
    unit = found{1};
  end
end

function [positions, labels, unit] = read_elc(lines, fileName)
  unit = '';
  count = [];
  countLine = 0;
  labelsLine = 0;
  section = '';
  positions = zeros(0, 3);
  inlineLabels = cell(0, 1);
  labels = cell(0, 1);
  for number = 1:numel(lines)
    line = strtrim(lines{number});
    if isempty(line) || line(1) == '#'
      continue;
    end
    key = regexp(line, '^(NumberPositions)\s*=?\s*(.*)$', 'tokens', 'once');
    if ~isempty(key)
      [count, ok] = parse_number(key{2});
      if ~ok || count < 0 || count ~= round(count)
        malformed(fileName, number, sprintf('NumberPositions ''%s'' is not a whole number', key{2}));
      end
      countLine = number;
      continue;
    end
    key = regexp(line, '^UnitPosition\s*=?\s*(\S*)\s*$', 'tokens', 'once');
    if ~isempty(key)
      unit = lower(key{1});
      if ~any(strcmp(unit, {'mm', 'cm', 'm'}))
        malformed(fileName, number, sprintf('unit ''%s'' is not mm, cm or m', key{1}));
      end
      continue;
    end
    if ~isempty(regexp(line, '^[A-Za-z]\w*$', 'once')) && ~strcmp(section, 'Labels')
      section = line;   % Positions, Labels, or a block this reader skips
      if strcmp(section, 'Labels')
        labelsLine = number;
      end
      continue;
    end
    switch section
      case 'Positions'
        colon = find(line == ':', 1);
        label = '';
        if ~isempty(colon)
          label = strtrim(line(1:colon - 1));
          line = strtrim(line(colon + 1:end));
        end
        values = regexp(line, '\s+', 'split');
        point = zeros(1, 3);
        ok = numel(values) == 3;
        for k = 1:min(3, numel(values))
          [point(k), valid] = parse_number(values{k});
          ok = ok && valid;
        end
        if ~ok
          malformed(fileName, number, 'a position needs three numbers');
        end
        positions(end + 1, :) = point; %#ok<AGROW>
        inlineLabels{end + 1, 1} = label; %#ok<AGROW>
      case 'Labels'
        if ~isempty(regexp(line, '^[A-Za-z]\w*$', 'once')) && numel(labels) >= size(positions, 1)
          section = line;   % every label read: a new block begins
          continue;
        end
        words = regexp(line, '\s+', 'split');
        labels = [labels; words(:)]; %#ok<AGROW>
      case ''
        malformed(fileName, number, 'text before the Positions block');
    end
  end
  if isempty(labels) && ~isempty(inlineLabels) && all(~cellfun(@isempty, inlineLabels))
    labels = inlineLabels;
  end
  if ~isempty(count) && count ~= size(positions, 1)
    malformed(fileName, countLine, sprintf('NumberPositions says %d, the file holds %d positions', ...
                                           count, size(positions, 1)));
  end
  if numel(labels) ~= size(positions, 1)
    malformed(fileName, max(labelsLine, countLine), ...
              sprintf('%d positions but %d labels', size(positions, 1), numel(labels)));
  end
end

function [positions, labels] = read_columns(lines, fileName, format)
  % One electrode per line, fields separated by white space.
  switch format
    case 'sfp'
      fieldCount = 4; labelField = 1; numberFields = 2:4; shape = 'label x y z';
    case 'xyz'
      fieldCount = 5; labelField = 5; numberFields = 1:4; shape = 'number x y z label';
    otherwise
      fieldCount = 4; labelField = 4; numberFields = 1:3; shape = 'number theta radius label';
  end
  positions = zeros(0, 3);
  labels = cell(0, 1);
  for number = 1:numel(lines)
    line = strtrim(lines{number});
    if isempty(line) || line(1) == '#'
      continue;
    end
    fields = regexp(line, '\s+', 'split');
    if numel(fields) ~= fieldCount
      malformed(fileName, number, sprintf('%d fields, expected %d (%s)', numel(fields), fieldCount, shape));
    end
    values = zeros(1, numel(numberFields));
    for k = 1:numel(numberFields)
      [values(k), ok] = parse_number(fields{numberFields(k)});
      if ~ok
        malformed(fileName, number, sprintf('''%s'' is not a number (%s)', fields{numberFields(k)}, shape));
      end
    end
    label = fields{labelField};
    switch format
      case 'sfp'
        point = values;
      case 'xyz'
        point = values(2:4);
      otherwise
        label = regexprep(label, '\.+$', '');
        if isempty(label)
          malformed(fileName, number, 'an empty label');
        end
        theta = values(2) * pi / 180;
        polar = values(3) * pi;
        point = [sin(polar) * sin(theta), sin(polar) * cos(theta), cos(polar)];
    end
    positions(end + 1, :) = point; %#ok<AGROW>
    labels{end + 1, 1} = label; %#ok<AGROW>
  end
end

function [line, number] = first_data_line(lines, skipComments)
  if nargin < 2
    skipComments = true;
  end
  for number = 1:numel(lines)
    line = strtrim(lines{number});
    if ~isempty(line) && ~(skipComments && line(1) == '#')
      line = lines{number};
      return;
    end
  end
  line = '';
  number = 0;
end

function fields = strip_quotes(fields)
  fields = regexprep(fields, '^"(.*)"$', '$1');
end

function [value, ok] = parse_number(text)
  % str2double gives NaN for text that is no number; only 'NaN' itself may.
  value = str2double(text);
  ok = ~isempty(regexp(strtrim(text), '^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$', 'once')) || ...
       strcmpi(strtrim(text), 'nan');
end

function ok = is_number(text)
  [~, ok] = parse_number(text);
end

function malformed(fileName, number, what)
  error('eegscan:read_electrodes:file', 'read_electrodes: %s, line %d: %s', fileName, number, what);
end
