% RAP_MUSIC  Dipoles of recorded EEG by RAP-MUSIC or TRAP-MUSIC.
%
%   dipoles = rap_music(source, grid, data, nSources, Name, Value, ...)
%
%   Finds nSources dipoles one after another (Mosher and Leahy 1999): each
%   step picks the grid point whose lead field, projected away from the
%   dipoles found so far, has the largest subspace correlation with the
%   equally projected signal subspace of the data. 'Method' 'trap' (Makela
%   et al. 2018) truncates the projected signal subspace by one dimension per
%   step, which keeps strongly correlated sources apart. Then all dipoles
%   found are fitted jointly to the data by least squares. Prints nothing.
%
%   Inputs: source, grid and data as for music_scan (a lead-field matrix
%   nElectrodes x 3*nPoints, a store's name, or a head struct, whose
%   shells and conductivities are used; grid nPoints x 3; data
%   nElectrodes x nSamples), and
%     nSources  the number of dipoles to find, a positive whole number.
%
%   The head's conductivities matter: skull-to-brain ratios from 1/80 to
%   1/15 are in use, and a skull 5 times off moves the dipoles found
%   about 12 mm off (median of 20 dipoles; 16 mm at worst) instead of 3 mm,
%   with moments 0.6-0.85 or 2.2-3 times the truth (see sphere_head,
%   docs/heads.md).
%
%   Options: 'Reference' ('average' default, 'none', electrode number),
%   'NoiseCovariance' (nElectrodes x nElectrodes), 'SignalDimension' /
%   'Epsilon', and 'Channels' and 'Exclude' (data rows matched to a labelled
%   head's electrodes by label, non-EEG rows and bad channels left out) as
%   for music_scan, except that the default signal dimension is
%   nSources (it must be at least nSources), 'Demean' (true by default: each
%   electrode's mean over the samples is removed before the subspace and the
%   fit, and the moments fit the centred data; false keeps the data as
%   given), and
%     'Method'     'rap' (default) or 'trap'.
%     'Refine'     true (default) or false. With a head struct as the
%                  source, each dipole found on the grid is moved to the
%                  nearby position of largest subspace correlation (the
%                  criterion of the grid step, the orientation optimal at
%                  each position) by Nelder-Mead over the three coordinates,
%                  inside the head's innermost compartment and within 1.5
%                  grid spacings of its grid point, with the lead field
%                  computed at any point (sphere: the series; BEM: the
%                  infinite-medium potentials through the transfer rows).
%                  The refined dipoles are the ones later steps project away
%                  and the moments are fitted to. false gives the grid
%                  points, as without refinement. A lead-field matrix or a
%                  store has lead fields at grid points only: their dipoles
%                  stay on the grid, and 'Refine', true is refused.
%     'Bootstrap'  0 (default) or the number n >= 2 of bootstrap draws for
%                  positionCovariance (below).
%   Data of any finite scale give the same dipoles (moments in the data's
%   unit). A grid point whose lead field is zero has correlation 0.
%
%   Units. Positions are in the head's length unit (head.unit, given to
%   sphere_head or bem_head as 'Unit'; the grid's unit), positionCovariance
%   in that unit squared. Moments are in A.m whatever the length unit when
%   the head's unit is known ('m', 'cm', 'mm') and the data are in V: the
%   same study in m and in mm gives the same moments and positions 1000
%   times apart. With unit '' (unknown) the lead fields are those of
%   lengths in metres, so the moments are in A.m only if the head is in
%   metres (an mm head without 'Unit' gives them 1e6 times too large, in
%   uA.m). With a lead-field matrix or a store, moments are in the data's
%   unit over the lead field's.
%
%   Output: dipoles, a 1 x nSources struct array in the order found, fields
%     position           1 x 3, the refined position, or the grid point
%                        without refinement (grid's unit and frame)
%     gridIndex          the row in grid of the grid point found (where
%                        refinement started)
%     orientation        1 x 3 unit moment direction, largest component
%                        positive (the moment carries the sign)
%     correlation        the subspace correlation (0..1) when it was found
%     leadField          nElectrodes x 1 lead field of that orientation, with
%                        the reference applied (the source's unit; V per
%                        A.m for a head of known unit), one row per
%                        electrode used (with 'Channels' or 'Exclude': the
%                        kept ones, in the head's order)
%     moment             1 x nSamples time course: all dipoles fitted jointly
%                        by least squares to the referenced data (generalised
%                        least squares with 'NoiseCovariance'); in A.m when
%                        the data are in V and the lead field in V/(A.m):
%                        a head of known unit (see Units above)
%     explainedVariance  1 - |Y - A M|^2 / |Y|^2 of the referenced data Y by
%                        all dipoles found (the same in every element)
%     positionCovariance 3 x 3 covariance of position (the grid's unit
%                        squared); NaN without refinement. Default: the
%                        inverse Fisher information of all dipoles'
%                        positions and orientations, their time courses
%                        profiled out (the curvature of the least-squares
%                        misfit of all dipoles divided by the noise variance,
%                        estimated from the residual). It assumes the head
%                        model and the number of dipoles right, noise white
%                        in the working space (use 'NoiseCovariance'
%                        otherwise), Gaussian and independent over samples,
%                        and the dipole close to an efficient estimate; it
%                        says nothing of a model's own error. With
%                        'Bootstrap', n: the covariance of the positions
%                        refined again on n resamplings of the samples with
%                        replacement (fixed seed), which assumes
%                        exchangeable samples but no noise distribution.
%     position95         3 x 3: the semi-axes of the 95 % ellipsoid of
%                        positionCovariance, one per row, longest first
%                        (each sqrt(7.8147 lambda) times its eigenvector:
%                        the chi-square quantile of 3 degrees of freedom)
%
%   Time and memory: the first step computes every grid point's lead field
%   as music_scan does; later steps reuse those decompositions from memory
%   when the grid's fit in 1 GB and a quarter of the memory the process may
%   use (8*(3*nElectrodes + 12) bytes per point: 63 MB for 128 electrodes
%   and 20,000 points, where 3 dipoles take about 1.15 times one
%   music_scan); otherwise each step computes them again. Refinement
%   computes about 60 to 150 single-point lead fields per dipole (for 3
%   dipoles on 20,000 points, a few per cent of one music_scan:
%   docs/refinement.md); 'Bootstrap', n repeats it n times.
%
%   @error inputCount@ fewer than 4 inputs
%   @error outputCount@ more than one output
%   @error badShape@ grid not nPoints x 3; data not nElectrodes x nSamples;
%   @+@ a lead-field matrix without 3*nPoints columns; a noise covariance of
%   @+@ the wrong size
%   @error badInput@ nSources not a positive whole number; an input of the
%   @+@ wrong class; NaN or Inf; fewer than 4 electrodes; data without energy;
%   @+@ data constant over time (with 'Demean'); no signal left after the
%   @+@ reference; a lead-field matrix of zeros or a lead field zero at every
%   @+@ point; a grid point outside a sphere head; a noise covariance that is
%   @+@ not symmetric positive semidefinite; 'Channels' or 'Exclude' not a
%   @+@ cell of text; an electrode of the head without a data row (the
%   @+@ message names the missing); a label on two data rows; an 'Exclude'
%   @+@ label that is neither an electrode nor a row; fewer than 4
%   @+@ electrodes kept
%   @error badOption@ 'Channels' or 'Exclude' with a source that is not a
%   @+@ head with labels; an unknown option or one without a value; 'Method'
%   @+@ not 'rap' or 'trap'; 'Refine' not true or false, or true for a
%   @+@ source that is not a head; 'Bootstrap' not 0 or a whole number from
%   @+@ 2 to 1e6, or given without refinement; a 'Reference' other than
%   @+@ 'average', 'none' or a number; both 'SignalDimension' and 'Epsilon';
%   @+@ 'Epsilon' >= 1; a signal dimension below nSources or leaving no
%   @+@ noise vector; 'Demean' not true or false
%   @error badIndex@ a reference electrode that is not a whole number in
%   @+@ 1 .. nE, or a reference row that 'Channels' or 'Exclude' drop
%   @error file@ the store named as the source
%   @error store@ a store that does not hold exactly one record of the
%   @+@ data's electrode count per grid point
%   @error numeric@ a lead field's SVD does not converge; lead fields of the
%   @+@ dipoles found that are linearly dependent
%   @error interrupted@
%   @error outOfMemory@
%
%   Example: two dipoles, 32 electrodes.
%     k = (0:31)'; z = 1 - (k + 0.5) / 32 * (1 - cosd(110));
%     a = k * pi * (3 - sqrt(5)); cap = 0.09 * [sqrt(1 - z.^2) .* cos(a),
%     sqrt(1 - z.^2) .* sin(a), z]; [gx, gy, gz] = ndgrid(-0.06:0.01:0.06);
%     grid = [gx(:) gy(:) gz(:)]; grid = grid(sqrt(sum(grid .^ 2, 2)) <
%     0.065, :); L = pemrick(grid, cap); randn('state', 1); s = randn(2,
%     200); data = L(:, [3 * 100, 3 * 300 - 1]) * s + 1e-4 * randn(32, 200);
%     dipoles = rap_music(L, grid, data, 2); [dipoles.gridIndex]   % 100 and
%     300, in some order
%
%   See also MUSIC_SCAN, TRESSIN, LEAD_FIELD, SPHERE_HEAD.
