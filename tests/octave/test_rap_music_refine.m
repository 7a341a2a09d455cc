% rap_music's refinement between grid points (simulated with the model
% matched, fixed seeds, refine_case): refined dipoles nearer the truth than
% the grid points they start from, in a sphere and a BEM head; 'Refine',
% false gives grid points and no uncertainty; the reported 95 % ellipsoid
% covers the truth in most noise draws; the bootstrap agrees with the
% curvature in size; bad options are refused.

%        seed  dipoles  electrodes  spacing  SNR (dB)  head
cases = {2,    2,       64,         0.008,   20,       'sphere';
         3,    3,       64,         0.008,   10,       'sphere';
         4,    2,       64,         0.008,   20,       'bem'};
if exist('bem_head', 'file') ~= 3
  disp('test_rap_music_refine: bem_head is not built here, the BEM case is skipped');
  cases(strcmp(cases(:, 6), 'bem'), :) = [];
end
for n = 1:rows(cases)
  [seed, nDipoles, nElectrodes, spacing, snr, kind] = cases{n, :};
  what = sprintf('case %d (%d dipoles, %d dB, %s)', n, nDipoles, snr, kind);
  c = refine_case(seed, nDipoles, nElectrodes, spacing, snr, kind);
  onGrid = rap_music(c.head, c.grid, c.data, nDipoles, 'Refine', false);
  refined = rap_music(c.head, c.grid, c.data, nDipoles);
  gridPositions = reshape([onGrid.position], 3, [])';
  assert(isequal(gridPositions, c.grid([onGrid.gridIndex], :)), '%s: grid positions', what);
  assert(all(isnan([onGrid.positionCovariance](:))) && all(isnan([onGrid.position95](:))), ...
         '%s: uncertainty without refinement', what);
  % The first step starts from the same grid point (later steps project
  % refined dipoles away, so their grid points may differ).
  assert(refined(1).gridIndex == onGrid(1).gridIndex, '%s: start point', what);
  found = reshape([refined.position], 3, [])';
  order = match_dipoles(found, c.position);
  gridOrder = match_dipoles(gridPositions, c.position);
  for j = 1:nDipoles
    d = refined(order(j));
    gridError = norm(gridPositions(gridOrder(j), :) - c.position(j, :));
    err = norm(d.position - c.position(j, :));
    assert(err < gridError && err < 0.25 * spacing, ...
           '%s: dipole %d refined %.2f mm off, grid %.2f mm', what, j, 1e3 * err, 1e3 * gridError);
    assert(acosd(min(1, abs(d.orientation * c.orientation(j, :)'))) < 5, '%s: orientation %d', what, j);
    amplitude = norm(d.moment) / norm(c.moment(j, :));
    assert(abs(amplitude - 1) < 0.08, '%s: moment amplitude %d is %.3f', what, j, amplitude);
    C = d.positionCovariance;
    assert(isequal(size(C), [3 3]) && norm(C - C', 1) == 0 && all(eig(C) > 0), '%s: covariance', what);
    % The semi-axes: orthogonal rows, longest first, of lengths
    % sqrt(chi2inv(0.95, 3) * eig(C)).
    lengths = sqrt(sum(d.position95 .^ 2, 2));
    expect_close(lengths, sqrt(7.814727903251178 * sort(eig(C), 'descend')), 10, 'semi-axes');
  end
  % The lead field and moments follow the refined positions.
  L = lead_field(c.head, found, 'Reference', 'average');
  for k = 1:nDipoles
    expect_close(refined(k).leadField, L(:, 3 * k - 2:3 * k) * refined(k).orientation', 10, ...
                 'refined lead field');
  end
end

% 'Refine', false and a lead-field matrix: the same dipoles, bit for bit, as
% the grid scan of that head's own lead fields (the matrix source cannot
% refine and is what the grid path always was).
c = refine_case(5, 2, 64, 0.008, 10, 'sphere');
onGrid = rap_music(c.head, c.grid, c.data, 2, 'Refine', false);
L = lead_field(c.head, c.grid);
fromMatrix = rap_music(L, c.grid, c.data, 2);
assert(isequal([onGrid.gridIndex], [fromMatrix.gridIndex]), 'grid points of head and matrix');
assert(isequal(reshape([fromMatrix.position], 3, [])', c.grid([fromMatrix.gridIndex], :)), ...
       'matrix source positions');

% Calibration: over noise draws, the 95 % ellipsoid holds the true position
% in most of them (200 draws in docs/refinement.md: 92-94.5 %); 20 draws here,
% at least 15 covered per dipole (binomial tail below 1e-3 at 95 %).
covered = zeros(1, 2);
nDraws = 20;
for draw = 1:nDraws
  c = refine_case(6, 2, 64, 0.008, 10, 'sphere', draw);
  dipoles = rap_music(c.head, c.grid, c.data, 2);
  order = match_dipoles(reshape([dipoles.position], 3, [])', c.position);
  for j = 1:2
    e = dipoles(order(j)).position - c.position(j, :);
    covered(j) = covered(j) + (e / dipoles(order(j)).positionCovariance * e' <= 7.814727903251178);
  end
end
assert(all(covered >= 15), 'the ellipsoids cover the truth in %d and %d of %d draws', ...
       covered(1), covered(2), nDraws);

% The bootstrap's covariance has the curvature's size (within a factor 3 in
% trace: 30 draws leave about 25 % spread).
c = refine_case(2, 2, 64, 0.008, 10, 'sphere');
curvature = rap_music(c.head, c.grid, c.data, 2);
bootstrap = rap_music(c.head, c.grid, c.data, 2, 'Bootstrap', 30);
assert(isequal([bootstrap.position], [curvature.position]), 'the bootstrap moves no dipole');
for k = 1:2
  ratio = trace(bootstrap(k).positionCovariance) / trace(curvature(k).positionCovariance);
  assert(ratio > 1 / 3 && ratio < 3, 'bootstrap against curvature: trace ratio %.2f', ratio);
end

% Options that cannot be honoured.
L = lead_field(c.head, c.grid);
bad = {{L, c.grid, c.data, 2, 'Refine', true},      'badOption';
       {L, c.grid, c.data, 2, 'Bootstrap', 10},     'badOption';
       {c.head, c.grid, c.data, 2, 'Refine', false, 'Bootstrap', 10}, 'badOption';
       {c.head, c.grid, c.data, 2, 'Refine', 2},    'badOption';
       {c.head, c.grid, c.data, 2, 'Refine', 'yes'}, 'badOption';
       {c.head, c.grid, c.data, 2, 'Bootstrap', 1},  'badOption';
       {c.head, c.grid, c.data, 2, 'Bootstrap', -3}, 'badOption';
       {c.head, c.grid, c.data, 2, 'Bootstrap', 2.5}, 'badOption'};
for k = 1:rows(bad)
  expect_error(@() rap_music(bad{k, 1}{:}), ['eegscan:rap_music:' bad{k, 2}]);
end
% The matrix source keeps its grid points by default.
dipoles = rap_music(L, c.grid, c.data, 2);
assert(isequal(reshape([dipoles.position], 3, [])', c.grid([dipoles.gridIndex], :)), 'matrix default');
disp('test_rap_music_refine passed');
