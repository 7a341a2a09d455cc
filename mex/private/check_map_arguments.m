% CHECK_MAP_ARGUMENTS  plot_music_map's inputs, checked, with its options.
%
%   [grid, values, options] = check_map_arguments(grid, values, Name, Value...)
%
%   Inputs: as plot_music_map. Outputs: grid nPoints x 3 double, values
%   the caller's vector, options a struct of every option (defaults filled
%   in; unitGiven says whether 'Units' was named). Raises plot_music_map's
%   errors.
function [grid, values, options] = check_map_arguments(grid, values, varargin)
  fail = @(kind, varargin) error(['eegscan:plot_music_map:' kind], ['plot_music_map: ' varargin{1}], varargin{2:end});
  if ~isnumeric(grid) || ~isreal(grid) || ndims(grid) ~= 2
    fail('badInput', 'grid must be a real nPoints x 3 array');
  end
  if size(grid, 2) ~= 3
    fail('badShape', 'grid must be nPoints x 3 (one point per row), not %d x %d', size(grid, 1), size(grid, 2));
  end
  if isempty(grid) || ~all(isfinite(grid(:)))
    fail('badInput', 'grid must hold at least one point, all finite');
  end
  grid = double(grid);
  if ~isnumeric(values) || ~isreal(values) || numel(values) ~= size(grid, 1) || ~isvector(values)
    fail('badInput', 'values must be a real vector of %d values, one per grid point', size(grid, 1));
  end
  options = struct('point', [], 'scale', 'log', 'label', 'V1', 'title', '', 'head', [], ...
                   'sources', zeros(0, 3), 'dipoles', [], 'file', '', 'units', 'm', 'unitGiven', false, ...
                   'projection', false);
  if mod(numel(varargin), 2) ~= 0
    fail('badOption', 'options come in name-value pairs');
  end
  for k = 1:2:numel(varargin)
    name = varargin{k};
    value = varargin{k + 1};
    if ~ischar(name)
      fail('badOption', 'option names are character rows');
    end
    switch lower(name)
      case 'point'
        if ~isnumeric(value) || ~isreal(value) || numel(value) ~= 3 || ~all(isfinite(value(:)))
          fail('badShape', '''Point'' must be a finite 1 x 3 point');
        end
        options.point = double(value(:)');
      case 'scale'
        if ~ischar(value) || ~any(strcmpi(value, {'log', 'linear'}))
          fail('badOption', '''Scale'' must be ''log'' or ''linear''');
        end
        options.scale = lower(value);
      case {'label', 'title', 'file'}
        if ~ischar(value) || size(value, 1) > 1
          fail('badOption', '''%s'' must be a character row', name);
        end
        options.(lower(name)) = value;
      case 'units'
        if ~ischar(value) || ~any(strcmpi(value, {'m', 'cm', 'mm'}))
          fail('badOption', '''Units'' must be ''m'', ''cm'' or ''mm''');
        end
        options.units = lower(value);
        options.unitGiven = true;
      case 'projection'
        if ~(islogical(value) || isnumeric(value)) || ~isscalar(value) || ~isreal(value) || ...
           ~any(double(value) == [0 1])
          fail('badOption', '''Projection'' must be true or false');
        end
        options.projection = logical(value);
      case 'head'
        options.head = check_map_head(value);
      case 'sources'
        if ~isnumeric(value) || ~isreal(value) || ndims(value) ~= 2 || (~isempty(value) && size(value, 2) ~= 3)
          fail('badShape', '''Sources'' must be n x 3, one position per row');
        end
        options.sources = reshape(double(value), [], 3);
      case 'dipoles'
        if ~isempty(value) && (~isstruct(value) || ~all(isfield(value, {'position', 'orientation'})))
          fail('badInput', '''Dipoles'' must be a struct array with fields position and orientation');
        end
        for d = 1:numel(value)
          if ~isnumeric(value(d).position) || ~isreal(value(d).position) || numel(value(d).position) ~= 3 || ...
             ~isnumeric(value(d).orientation) || ~isreal(value(d).orientation) || numel(value(d).orientation) ~= 3
            fail('badShape', 'dipole %d: position and orientation must be 1 x 3', d);
          end
          if ~all(isfinite(value(d).position(:)))
            fail('badInput', 'dipole %d: its position must be finite', d);
          end
          value(d).position = double(value(d).position(:)');
          value(d).orientation = double(value(d).orientation(:)');
        end
        options.dipoles = value;
      otherwise
        fail('badOption', 'unknown option ''%s''', name);
    end
  end
  if options.projection && ~isempty(options.point)
    fail('badOption', '''Point'' chooses slices, which a ''Projection'' has none of');
  end
end
