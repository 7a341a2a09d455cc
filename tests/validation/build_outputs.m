% build_outputs(outFile): runs the toolkit's functions on fixed simulated
% cases (the seven, with their printed text and store bytes, and the
% functions for recorded EEG where the build has them) and saves every
% output, so that two builds can be compared bit for bit (compare_builds.sh).
% Uses whatever MEX files are first on the path.
function build_outputs(outFile)
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', 'octave'));
  % The toolkit's .m functions (icosphere) for a build that predates them.
  addpath(fullfile(here, '..', '..', 'mex'), '-end');
  folder = tempname();
  mkdir(folder);
  cleanup = onCleanup(@() confirm_recursive_rmdir(false) || rmdir(folder, 's'));
  outputs = struct();

  % The seven, with their printed text and the store's bytes.
  f = scan_fixture(32);
  store = fullfile(folder, 'seven.bin');
  [outputs.karvelo_text] = evalc('karvelo(f.args(store){:})');
  outputs.karvelo_store = file_bytes(store);
  [outputs.tressin_text, V1, V2] = evalc('tressin(f.args(store){:})');
  outputs.tressin = {V1, V2};
  [outputs.sardovan_text, V1, V2] = evalc('sardovan(f.args(store){:})');
  outputs.sardovan = {V1, V2};
  other = fullfile(folder, 'oblindra.bin');
  evalc('oblindra(f.sIndex, f.CoG, [], [], [], f.R, 1, 0.5, other)');
  outputs.oblindra_store = file_bytes(other);
  [outputs.pemrick_text, outputs.pemrick] = evalc('pemrick(f.R'', f.CoG'')');
  [V, F] = icosphere(2, 1);
  [B, B3, CoG, Triangles] = bem_matrices('quillet', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F);
  outputs.bem_matrices_quillet = {B, B3, CoG, Triangles};
  % quillet and norveth on fixed matrices, so that their own bits show
  % whatever bem_matrices does.
  rand('seed', 5);
  B = rand(size(B)) - 0.5;
  B3 = rand(size(B3)) - 0.5;
  outputs.quillet = quillet([0.01 0.02 0.03], 1:Triangles(1), CoG, Triangles, B, B3);
  outputs.norveth = norveth([0.01 0.02 0.03], 1:Triangles(1), CoG, Triangles, B, B3);
  if exist('music_scan', 'file') ~= 3
    save('-binary', outFile, 'outputs');   % a revision before the recorded-EEG functions
    return;
  end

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
      outputs.(sprintf('store%d', c)) = file_bytes(store);
    elseif ~strcmp(kind, 'matrix')
      outputs.(sprintf('%s%d', kind, c)) = source;
    end
    scanOptions = options;
    at = find(strcmpi(scanOptions(1:2:end), 'Method'));
    if ~isempty(at), scanOptions(2 * at - 1:2 * at) = []; end
    [V1, V2, info] = music_scan(source, f.grid, f.data, scanOptions{:});
    outputs.(sprintf('scan%d', c)) = {V1, V2, info};
    outputs.(sprintf('rap%d', c)) = rap_music(source, f.grid, f.data, nDipoles, options{:});
    if strcmp(kind, 'sphere')
      % Refined dipoles with the bootstrap covariance of their positions
      % (refined with the curvature's in rap4 and rap5, the heads' default).
      outputs.(sprintf('bootstrap%d', c)) = rap_music(source, f.grid, f.data, nDipoles, ...
                                                      options{:}, 'Bootstrap', 8);
    end
  end

  % sphere_head with its options, source_grid of a sphere and a BEM head, and
  % lead_field of a sphere head with each reference.
  f = recorded_fixture(5, 2, 'average');
  outputs.sphere_heads = {sphere_head(f.electrodes, 'Radius', 0.1), ...
                          sphere_head(f.electrodes, 'Centre', f.centre), ...
                          sphere_head(f.electrodes, 'Radii', [0.5 0.8 0.9 1], ...
                                      'Conductivities', [0.33 0.33 0.0066 0.33])};
  outputs.grids = {source_grid(outputs.sphere4, 0.005), ...
                   source_grid(outputs.sphere_heads{3}, 0.007, 'Margin', 0), ...
                   source_grid(outputs.bem5, 0.005), source_grid(outputs.bem5, 0.004, 'Margin', 0.001)};
  outputs.lead_fields = {lead_field(outputs.sphere4, outputs.grids{1}), ...
                         lead_field(outputs.sphere4, outputs.grids{1}, 'Reference', 7), ...
                         lead_field(outputs.sphere_heads{3}, outputs.grids{2}, 'Reference', 'none')};

  % The BEM matrices of three icospheres.
  [V, F] = icosphere(3, 1);
  [B, B3] = bem_matrices('quillet', 0.09 * V, F, 0.081 * V, F, 0.072 * V, F);
  outputs.bem_matrices = {B, B3};
  save('-binary', outFile, 'outputs');
end

function bytes = file_bytes(path)
  fid = fopen(path, 'r');
  bytes = fread(fid, Inf, 'uint8=>uint8');
  fclose(fid);
end
