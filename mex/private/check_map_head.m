% CHECK_MAP_HEAD  plot_music_map's 'Head', checked.
%
%   head = check_map_head(head)
%
%   Input: a sphere_head or bem_head struct (fields as plot_music_map's
%   help says; unit optional). Output: the same struct with electrodes
%   nE x 3 double (0 x 3 when absent), centre 1 x 3 and radius double for
%   a sphere, and unit '' when absent. Raises plot_music_map's errors.
function head = check_map_head(head)
  fail = @(kind, varargin) error(['eegscan:plot_music_map:' kind], ['plot_music_map: ' varargin{1}], varargin{2:end});
  if ~isstruct(head) || numel(head) ~= 1 || ~isfield(head, 'kind') || ~ischar(head.kind) || ...
     ~any(strcmp(head.kind, {'sphere', 'bem'}))
    fail('badInput', '''Head'' must be a sphere_head or bem_head struct (field kind ''sphere'' or ''bem'')');
  end
  if ~isfield(head, 'unit')
    head.unit = '';
  end
  if ~ischar(head.unit) || ~any(strcmp(head.unit, {'m', 'cm', 'mm', ''}))
    fail('badInput', 'the head''s unit must be ''m'', ''cm'', ''mm'' or '''' (not known)');
  end
  if ~isfield(head, 'electrodes')
    head.electrodes = zeros(0, 3);
  end
  if ~isnumeric(head.electrodes) || ~isreal(head.electrodes) || (~isempty(head.electrodes) && size(head.electrodes, 2) ~= 3)
    fail('badShape', 'the head''s electrodes must be nE x 3, one per row');
  end
  head.electrodes = reshape(double(head.electrodes), [], 3);
  if strcmp(head.kind, 'sphere')
    if ~all(isfield(head, {'centre', 'radius'}))
      fail('badInput', 'a sphere head needs the fields centre and radius');
    end
    if ~isnumeric(head.centre) || ~isreal(head.centre) || numel(head.centre) ~= 3 || ...
       ~isnumeric(head.radius) || ~isreal(head.radius) || ~isscalar(head.radius) || ...
       ~(head.radius > 0)
      fail('badShape', 'a sphere head''s centre must be 1 x 3 and its radius a positive scalar');
    end
    head.centre = double(head.centre(:)');
    head.radius = double(head.radius);
  else
    if ~all(isfield(head, {'vertices', 'faces'})) || ~iscell(head.vertices) || ~iscell(head.faces) || ...
       numel(head.vertices) ~= numel(head.faces)
      fail('badInput', 'a BEM head needs the fields vertices and faces, cells of the same size');
    end
    for s = 1:numel(head.vertices)
      V = head.vertices{s};
      F = head.faces{s};
      if ~isnumeric(V) || ~isreal(V) || size(V, 2) ~= 3 || ~isnumeric(F) || ~isreal(F) || size(F, 2) ~= 3 || ...
         any(F(:) < 1 | F(:) > size(V, 1) | F(:) ~= round(F(:)))
        fail('badShape', 'BEM surface %d: vertices must be n x 3 and faces m x 3 row numbers of them', s);
      end
    end
  end
end
