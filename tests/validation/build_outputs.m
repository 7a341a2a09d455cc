% build_outputs(outFile): runs the toolkit's functions on fixed simulated
% cases and saves every output, so that two builds can be compared bit for
% bit (compare_builds.sh). Uses whatever MEX files are first on the path.
function build_outputs(outFile)
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', 'octave'));
  addpath(fullfile(here, '..', '..', 'demo'));
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
  outputs = struct();

  % music_scan and rap_music from each kind of lead-field source.
  cases = {1, 2, 'average', {}, 'matrix';
           3, 2, 10, {'Reference', 10}, 'store';
           6, 3, 'average', {'Method', 'trap', 'Reference', 1}, 'store';
           7, 3, 10, {'Reference', 10, 'NoiseCovariance', eye(64)}, 'sphere';
           1, 3, 'average', {}, 'bem'};
  for c = 1:rows(cases)
    [seed, nDipoles, dataReference, options, kind] = cases{c, :};
    f = recorded_fixture(seed, nDipoles, dataReference);
    store = fullfile(folder, sprintf('case%d.bin', c));
    [source, f] = recorded_source(kind, f, dataReference, store);
    if strcmp(kind, 'store')
      fid = fopen(store, 'r');
      outputs.(sprintf('store%d', c)) = fread(fid, Inf, 'uint8=>uint8');
      fclose(fid);
    elseif ~strcmp(kind, 'matrix')
      outputs.(sprintf('%s%d', kind, c)) = source;
    end
    scanOptions = options;
    at = find(strcmpi(scanOptions(1:2:end), 'Method'));
    if ~isempty(at), scanOptions(2 * at - 1:2 * at) = []; end
    [V1, V2, info] = music_scan(source, f.grid, f.data, scanOptions{:});
    outputs.(sprintf('scan%d', c)) = {V1, V2, info};
    outputs.(sprintf('rap%d', c)) = rap_music(source, f.grid, f.data, nDipoles, options{:});
  end

  % The BEM matrices of three icospheres.
  [V, F] = icosphere(3, 1);
  [B, B3] = bem_matrices('quillet', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F);
  outputs.bem_matrices = {B, B3};
  save('-binary', outFile, 'outputs');
end
