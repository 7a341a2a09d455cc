% FIELDTRIP_DATA  Electrodes and data of FieldTrip's elec and data structures.
%
%   [positions, labels, unit, data, channels, info] = fieldtrip_data(ftData, elec)
%   [positions, labels, unit, data, channels, info] = fieldtrip_data(ftData)
%
%   Takes FieldTrip's electrode structure and a timelock (averaged or with
%   its trials) or raw data structure as FieldTrip's documentation defines
%   them and returns what sphere_head, bem_head, music_scan and rap_music
%   take. Nothing is printed; FieldTrip is not needed.
%
%   Inputs:
%     ftData  a 1 x 1 struct with label (nchan x 1 cell, the data's rows)
%             and one of
%               trial  1 x ntrials cell of nchan x nsamples (raw data)
%               trial  ntrials x nchan x ntime with dimord 'rpt_chan_time'
%                      (timelock data kept per trial)
%               avg    nchan x ntime (timelock data, averaged)
%             and, without the second input, elec.
%     elec    a 1 x 1 struct with label (nE x 1 cell), chanpos or elecpos
%             (nE x 3, one electrode per row; chanpos is used when both
%             are there), and optionally unit ('m', 'cm', 'mm'), chantype
%             (only 'eeg' or 'unknown' rows are electrodes) and coordsys.
%
%   Outputs:
%     positions  nE x 3 electrode positions, one per row, in elec's unit and
%                frame as given (FieldTrip's frames differ: 'ctf' has x
%                toward the nose, 'ras' x toward the right ear; the frame
%                does not matter to a sphere head fitted to them, and grids
%                and dipoles come out in the same frame)
%     labels     nE x 1 cell of their labels, for sphere_head's 'Labels'
%     unit       elec.unit when it is 'm', 'cm' or 'mm'; without elec.unit
%                judged from the cap's size as read_electrodes does (half
%                the largest extent 0.04-0.2: 'm', 4-20: 'cm', 40-200:
%                'mm'); '' for any other unit or size: then give
%                sphere_head the unit you know
%     data       nchan x nSamples double: the rows of the data in the order
%                of ftData.label, the trials one after another
%     channels   nchan x 1 cell, ftData.label, for 'Channels'
%     info       struct: frame (elec.coordsys, '' when absent), trials
%
%   @error usage@ no input or more than two, or more than six outputs
%   @error badInput@ ftData or elec not a 1 x 1 struct, without label or
%   @+@ positions or data; labels that are not text; positions or data
%   @+@ not real numeric; trials of different channel counts; no
%   @+@ electrode of type eeg
%   @error badShape@ positions not one row of 3 per label; data rows not
%   @+@ one per label
%
%   Example: an averaged timelock structure and its elec, in mm.
%     elec.label = {'Fz'; 'Cz'; 'Pz'}; elec.unit = 'mm';
%     elec.elecpos = [0 60 60; 0 0 85; 0 -60 60]; elec.chanpos = elec.elecpos;
%     timelock.label = {'Cz'; 'Fz'; 'Pz'; 'EOG'}; timelock.avg = randn(4, 50);
%     timelock.dimord = 'chan_time';
%     [positions, labels, unit, data, channels] = fieldtrip_data(timelock, elec);
%     % unit 'mm', labels {'Fz'; 'Cz'; 'Pz'}, data 4 x 50 (the rows of
%     % timelock.label), channels timelock.label
%
%   See also EEGLAB_DATA, READ_ELECTRODES, SPHERE_HEAD, MUSIC_SCAN.
function [positions, labels, unit, data, channels, info] = fieldtrip_data(varargin)
  if nargin < 1 || nargin > 2 || nargout > 6
    error('eegscan:fieldtrip_data:usage', ...
          'fieldtrip_data: usage: [positions, labels, unit, data, channels, info] = fieldtrip_data(ftData, elec)');
  end
  ftData = varargin{1};
  if ~isstruct(ftData) || numel(ftData) ~= 1 || ~isfield(ftData, 'label')
    error('eegscan:fieldtrip_data:badInput', ...
          'fieldtrip_data: ftData must be a 1 x 1 struct with label and trial or avg');
  end
  if nargin > 1
    elec = varargin{2};
  elseif isfield(ftData, 'elec')
    elec = ftData.elec;
  else
    error('eegscan:fieldtrip_data:badInput', ...
          'fieldtrip_data: give elec, or ftData with the field elec');
  end
  [positions, labels, unit, info] = electrodes_of(elec);
  channels = label_column(ftData.label, 'ftData.label');
  [data, info.trials] = data_of(ftData, numel(channels));
end

function [positions, labels, unit, info] = electrodes_of(elec)
  if ~isstruct(elec) || numel(elec) ~= 1 || ~isfield(elec, 'label') || ...
     ~(isfield(elec, 'chanpos') || isfield(elec, 'elecpos'))
    error('eegscan:fieldtrip_data:badInput', ...
          'fieldtrip_data: elec must be a 1 x 1 struct with label and chanpos or elecpos');
  end
  labels = label_column(elec.label, 'elec.label');
  if isfield(elec, 'chanpos')
    positions = elec.chanpos;
    name = 'elec.chanpos';
  else
    positions = elec.elecpos;
    name = 'elec.elecpos';
  end
  if ~isnumeric(positions) || ~isreal(positions) || ~all(isfinite(positions(:)))
    error('eegscan:fieldtrip_data:badInput', 'fieldtrip_data: %s must hold finite real numbers', name);
  end
  if ~ismatrix(positions) || size(positions, 2) ~= 3 || size(positions, 1) ~= numel(labels)
    error('eegscan:fieldtrip_data:badShape', ...
          'fieldtrip_data: %s must be %d x 3 (one row per label of elec.label); it is %d x %d', ...
          name, numel(labels), size(positions, 1), size(positions, 2));
  end
  positions = double(positions);
  keep = true(numel(labels), 1);
  if isfield(elec, 'chantype') && iscellstr(elec.chantype) && numel(elec.chantype) == numel(labels)
    keep = ismember(lower(elec.chantype(:)), {'eeg', 'unknown'});
  end
  if ~any(keep)
    error('eegscan:fieldtrip_data:badInput', 'fieldtrip_data: elec has no electrode of type eeg');
  end
  positions = positions(keep, :);
  labels = labels(keep);
  unit = '';
  if isfield(elec, 'unit') && ischar(elec.unit)
    if any(strcmp(elec.unit, {'m', 'cm', 'mm'}))
      unit = elec.unit;
    end
  else
    unit = unit_of_size(positions);
  end
  info.frame = '';
  if isfield(elec, 'coordsys') && ischar(elec.coordsys)
    info.frame = elec.coordsys;
  end
end

function [data, trials] = data_of(ftData, nChannels)
  if isfield(ftData, 'trial') && iscell(ftData.trial)
    trials = ftData.trial(:)';
    if isempty(trials) || ~all(cellfun(@(t) isnumeric(t) && isreal(t) && ismatrix(t), trials))
      error('eegscan:fieldtrip_data:badInput', ...
            'fieldtrip_data: ftData.trial must be a cell of real numeric nchan x nsamples arrays');
    end
    counts = cellfun(@(t) size(t, 1), trials);
    if any(counts ~= counts(1))
      error('eegscan:fieldtrip_data:badInput', ...
            'fieldtrip_data: the trials of ftData.trial have different channel counts');
    end
    data = double([trials{:}]);
    trials = numel(trials);
  elseif isfield(ftData, 'trial') && isnumeric(ftData.trial) && ndims(ftData.trial) == 3
    % Timelock data per trial: rpt x chan x time, the trials one after another.
    if ~isreal(ftData.trial)
      error('eegscan:fieldtrip_data:badInput', 'fieldtrip_data: ftData.trial must be real');
    end
    if size(ftData.trial, 2) ~= nChannels
      error('eegscan:fieldtrip_data:badShape', ...
            'fieldtrip_data: ftData.trial must be ntrials x %d x ntime (dimord rpt_chan_time)', ...
            nChannels);
    end
    data = reshape(permute(double(ftData.trial), [2 3 1]), nChannels, []);
    trials = size(ftData.trial, 1);
  elseif isfield(ftData, 'avg') && isnumeric(ftData.avg) && isreal(ftData.avg) && ismatrix(ftData.avg)
    data = double(ftData.avg);
    trials = 1;
  else
    error('eegscan:fieldtrip_data:badInput', ...
          'fieldtrip_data: ftData must hold trial (a cell of trials, or rpt x chan x time) or avg');
  end
  if size(data, 1) ~= nChannels
    error('eegscan:fieldtrip_data:badShape', ...
          'fieldtrip_data: the data must have one row per label of ftData.label (%d); they have %d', ...
          nChannels, size(data, 1));
  end
end

function labels = label_column(value, name)
  if ~iscellstr(value)
    error('eegscan:fieldtrip_data:badInput', 'fieldtrip_data: %s must be a cell array of labels', name);
  end
  labels = value(:);
end
