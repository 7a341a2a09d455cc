% EEGLAB_DATA  Electrodes and data of an EEGLAB dataset (the EEG structure).
%
%   [positions, labels, unit, data, channels, info] = eeglab_data(EEG)
%
%   Takes EEGLAB's EEG structure as its documentation defines it and returns
%   what sphere_head, bem_head, music_scan and rap_music take: the electrodes
%   one per row with their labels and unit, and the data with the label of
%   each row, for 'Channels'. Nothing is printed; EEGLAB is not needed.
%
%   Input:
%     EEG  a 1 x 1 struct with the fields
%            chanlocs  1 x nbchan struct array, one element per data row,
%                      with labels (text) and X, Y, Z (EEGLAB's frame: X
%                      toward the nose, Y toward the left ear, Z up; [] for
%                      a channel without a position) and optionally type
%                      ('EEG', 'EOG', 'ECG', ...; '' counts as EEG)
%            data      nbchan x pnts, or nbchan x pnts x trials (epoched)
%            ref       optional: 'common', 'averef' or the reference's
%                      label(s); any reference gives the same dipoles with
%                      music_scan's and rap_music's 'Reference' 'average'
%
%   Outputs:
%     positions  nE x 3 positions of the channels of type EEG (or '') that
%                have X, Y and Z, one per row, in eegscan's electrode frame:
%                x toward the right ear, y toward the nose, z up
%                (x = -Y, y = X, z = Z: the frame read_electrodes gives a
%                .ced file), in the unit of chanlocs
%     labels     nE x 1 cell of their labels, for sphere_head's 'Labels'
%     unit       'mm', 'cm' or 'm', judged from the cap's size as
%                read_electrodes does (chanlocs do not state a unit): r, half
%                the largest extent of the positions along x, y or z, of
%                0.04-0.2 gives 'm', 4-20 'cm', 40-200 'mm'; otherwise ''
%                (e.g. a unit sphere): then give sphere_head the unit you know
%     data       nbchan x (pnts * trials) double: every row of EEG.data in
%                its order, the trials one after another
%     channels   nbchan x 1 cell of the labels of the data's rows (EOG and
%                other channels included), for music_scan's and rap_music's
%                'Channels', which use the rows of the head's electrodes
%     info       struct: reference (EEG.ref as text, '' when absent),
%                frame (the frame of positions in words), trials
%
%   @error usage@ not exactly one input, or more than six outputs
%   @error badInput@ EEG not a 1 x 1 struct with chanlocs and data;
%   @+@ chanlocs without labels or with a label that is not text; X, Y, Z
%   @+@ not real numbers (or all three []); data not real numeric; no EEG
%   @+@ channel with a position
%   @error badShape@ data whose rows are not one per element of chanlocs
%
%   Example: a dataset of three EEG channels and an EOG channel.
%     EEG.chanlocs = struct('labels', {'Fz', 'Cz', 'Pz', 'HEOG'}, ...
%                           'X', {60, 0, -60, []}, 'Y', {0, 0, 0, []}, ...
%                           'Z', {60, 85, 60, []}, ...
%                           'type', {'EEG', 'EEG', 'EEG', 'EOG'});
%     EEG.data = randn(4, 100, 2); EEG.ref = 'common';
%     [positions, labels, unit, data, channels] = eeglab_data(EEG);
%     % positions(1, :) is [0 60 60] (Fz toward the nose), unit 'mm',
%     % data 4 x 200, channels {'Fz'; 'Cz'; 'Pz'; 'HEOG'}
%
%   See also FIELDTRIP_DATA, READ_ELECTRODES, SPHERE_HEAD, MUSIC_SCAN.
function [positions, labels, unit, data, channels, info] = eeglab_data(varargin)
  if nargin ~= 1 || nargout > 6
    error('eegscan:eeglab_data:usage', ...
          'eeglab_data: usage: [positions, labels, unit, data, channels, info] = eeglab_data(EEG)');
  end
  EEG = varargin{1};
  if ~isstruct(EEG) || numel(EEG) ~= 1 || ~isfield(EEG, 'chanlocs') || ~isfield(EEG, 'data')
    error('eegscan:eeglab_data:badInput', ...
          'eeglab_data: EEG must be a 1 x 1 struct with the fields chanlocs and data');
  end
  chanlocs = EEG.chanlocs;
  if ~isstruct(chanlocs) || ~isfield(chanlocs, 'labels')
    error('eegscan:eeglab_data:badInput', ...
          'eeglab_data: EEG.chanlocs must be a struct array with the field labels');
  end
  nChannels = numel(chanlocs);
  if ~(isnumeric(EEG.data) || islogical(EEG.data)) || ~isreal(EEG.data)
    error('eegscan:eeglab_data:badInput', 'eeglab_data: EEG.data must be a real numeric array');
  end
  if size(EEG.data, 1) ~= nChannels || ndims(EEG.data) > 3
    error('eegscan:eeglab_data:badShape', ...
          'eeglab_data: EEG.data must be nbchan x pnts (x trials) with nbchan = %d (one row per element of EEG.chanlocs); it is %s', ...
          nChannels, strjoin(arrayfun(@num2str, size(EEG.data), 'UniformOutput', false), ' x '));
  end
  channels = cell(nChannels, 1);
  isElectrode = false(nChannels, 1);
  frontLeftUp = zeros(nChannels, 3);
  hasType = isfield(chanlocs, 'type');
  hasXYZ = all(isfield(chanlocs, {'X', 'Y', 'Z'}));
  for k = 1:nChannels
    label = chanlocs(k).labels;
    if ~ischar(label) || (~isempty(label) && size(label, 1) ~= 1)
      error('eegscan:eeglab_data:badInput', ...
            'eeglab_data: EEG.chanlocs(%d).labels must be text', k);
    end
    channels{k} = label;
    type = '';
    if hasType && ischar(chanlocs(k).type)
      type = chanlocs(k).type;
    end
    if ~hasXYZ || ~(isempty(type) || strcmpi(type, 'EEG'))
      continue;
    end
    xyz = {chanlocs(k).X, chanlocs(k).Y, chanlocs(k).Z};
    if all(cellfun(@isempty, xyz))
      continue;   % a channel without a position
    end
    if ~all(cellfun(@(v) isnumeric(v) && isreal(v) && isscalar(v) && isfinite(v), xyz))
      error('eegscan:eeglab_data:badInput', ...
            'eeglab_data: EEG.chanlocs(%d) (%s): X, Y and Z must be finite real numbers', k, label);
    end
    isElectrode(k) = true;
    frontLeftUp(k, :) = double([xyz{:}]);
  end
  if ~any(isElectrode)
    error('eegscan:eeglab_data:badInput', ...
          'eeglab_data: no channel of type EEG has X, Y and Z in EEG.chanlocs');
  end
  % EEGLAB's X toward the nose, Y toward the left ear: x = -Y (right ear),
  % y = X (nose), z = Z, as read_electrodes turns a .ced file.
  positions = [-frontLeftUp(isElectrode, 2), frontLeftUp(isElectrode, 1), frontLeftUp(isElectrode, 3)];
  labels = channels(isElectrode);
  unit = unit_of_size(positions);
  data = reshape(double(EEG.data), nChannels, []);
  info.reference = '';
  if isfield(EEG, 'ref') && ischar(EEG.ref)
    info.reference = EEG.ref;
  elseif isfield(EEG, 'ref') && iscellstr(EEG.ref)
    info.reference = strjoin(EEG.ref, ', ');
  end
  info.frame = 'x toward the right ear, y toward the nose, z up';
  info.trials = size(EEG.data, 3);
end
