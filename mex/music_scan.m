% MUSIC_SCAN  MUSIC map of a source grid for recorded EEG.
%
%   [V1, V2, info] = music_scan(source, grid, data, Name, Value, ...)
%
%   Estimates the signal subspace of the data once, then scores every grid
%   point by how well a current dipole there explains it. The reference is
%   applied to the data and to the lead fields alike, so the reference the
%   data were recorded with does not matter. Prints nothing.
%
%   Inputs:
%     source   where the lead fields come from, one of
%              - a lead-field matrix, nElectrodes x 3*nPoints (columns x, y, z
%                of grid point 1, then of point 2, ...; the layout of pemrick
%                and lead_field), in V/(A.m) or any unit, unreferenced or
%                referenced;
%              - the name of a store of the grid (karvelo,
%                write_lead_field_store), for the electrodes in the order of
%                the data's rows;
%              - a head struct (sphere_head, bem_head): the lead fields are
%                computed block by block, never for the whole grid at once,
%                with the head's shells and conductivities. These matter:
%                skull-to-brain ratios from 1/80 to 1/15 are in use, and a
%                skull 5 times off moves dipoles about 12 mm off (median of
%                20 dipoles; 16 mm at worst) instead of 3 mm, with moments
%                0.6-0.85 or 2.2-3 times the truth (see sphere_head,
%                docs/heads.md).
%     grid     nPoints x 3 source points, one per row, in the unit and frame
%              of the head (head.unit; a 3 x nPoints array is refused).
%     data     nElectrodes x nSamples recorded potentials, one row per
%              electrode, in any unit and any reference (a transposed array is
%              refused with the expected shape). Any finite scale gives the
%              same map: data far from 1 (1e-200 or 1e200) are moved by a
%              power of two before the covariance is formed, and results with
%              a unit are given back in the data's.
%
%   Options (names are case-insensitive):
%     'Reference'        'average' (default), 'none', or an electrode number
%                        (1-based row of the data). A reference leaves one
%                        direction without signal; the scan works in the
%                        nElectrodes - 1 dimensions that remain. Under an
%                        electrode reference every channel carries the
%                        reference electrode's noise: give 'NoiseCovariance'
%                        (eye(nElectrodes) for independent electrode noise)
%                        to undo that; whitened, every reference gives the
%                        same map.
%     'NoiseCovariance'  nElectrodes x nElectrodes noise covariance (in the
%                        data's unit squared, of raw or of referenced data):
%                        after the reference, data and lead fields are
%                        whitened by its inverse square root on the
%                        referenced subspace (pseudo-inverse: eigenvalues
%                        below 1e-10 of the largest are dropped). Default:
%                        none.
%     'SignalDimension'  k, the number of data eigenvectors taken as signal
%                        (1 <= k < working dimension); use it when you know
%                        the number of sources.
%     'Epsilon'          e < 1, tressin's rule: the signal subspace is the fewest
%                        leading eigenvectors whose squared eigenvalues reach
%                        this share of the sum of all squared eigenvalues.
%                        Default: 'Epsilon' 0.999. On simulated 64-electrode
%                        data at 10 dB SNR with 2 or 3 sources correlated 0.5,
%                        0.999 kept every source and no noise vector in every
%                        case tried (24), while 0.99 left out one or two
%                        sources in 10 of them and 0.9999 let 14 to 28 noise
%                        vectors in. info.shares shows the choice; set
%                        'SignalDimension' to override it. An e that only
%                        the last dimension reaches leaves no noise vector and
%                        is refused, as is e >= 1.
%     Give 'SignalDimension' or 'Epsilon', not both.
%     'Demean'           true (default): each electrode's mean over the
%                        samples is removed first, so a constant offset on a
%                        channel is not taken for a source; false: the data
%                        are scanned as given (the covariance about zero).
%     'Refine'           true (default with a head source): the first peaks
%                        (as many as the signal dimension, largest V1
%                        first) are moved from their grid points to the
%                        nearby position of largest V1 (info.refined...);
%                        false, or a matrix or store source: no refinement
%                        (true is then refused). See refine_peaks.
%     'Channels'         with a head made with 'Labels': the label of each
%                        data row (a cell, one per row, in the data's order).
%                        Rows are matched to the head's electrodes by label
%                        (case ignored), in any order; rows whose label is no
%                        electrode of the head (EOG, ECG, triggers) are left
%                        out; an electrode without a row is an error naming
%                        it (exclude it to scan without it). Default: the
%                        data's rows are the head's electrodes in order.
%     'Exclude'          with a labelled head: the labels of bad channels (a
%                        cell, or one label as text), dropped from the head
%                        and the data alike; each must name an electrode or a
%                        data row. Default {}.
%     With 'Channels' or 'Exclude' the scan uses the electrodes kept, in the
%     head's order: 'Reference' 'average' is the average over them, a
%     'Reference' number is a row of the data as given (it must be kept),
%     and 'NoiseCovariance' is over the data's rows as given (nRows x nRows;
%     the kept rows and columns are used).
%
%   Outputs:
%     V1    nPoints x 1: 1 / (smallest eigenvalue of the lead field's left
%           singular vectors projected on the noise subspace), as tressin.
%     V2    nPoints x 1: lead-field power over its power in the noise
%           subspace without its last vector, as tressin.
%           A point whose lead field is zero (after the reference and
%           whitening) has no sensitivity: V1 = V2 = 0 and orientation
%           [0 0 0] there.
%           Both are computed from the signal subspace (what of the lead
%           field is not signal is noise: work in proportion to the signal
%           dimension); they agree with tressin's sums over the noise
%           vectors to about 1e-12 relative, and the points next to a peak,
%           where that subtraction would cancel, are computed from the
%           noise vectors (see docs/performance.md).
%     info  struct with fields
%           signalDimension  the size of the signal subspace used
%           eigenvalues      the data covariance's eigenvalues in the working
%                            space, descending (column), in the data's unit
%                            squared (Inf where that exceeds the doubles)
%           shares           each squared eigenvalue's share of their sum
%                            (column); cumsum(shares) is what 'Epsilon' meets
%           orientation      nPoints x 3: the unit dipole orientation at which
%                            each point attains V1 (largest component positive)
%           peaks            grid rows of the local maxima of V1 over the
%                            lattice of the grid (its spacing inferred from the
%                            points; 26 neighbours; off a lattice, the points
%                            within 1.5 mean spacings), largest V1 first
%                            (column)
%           refinedPositions     n x 3: peaks(1:n) moved between the grid
%                            points (n = min(signalDimension, numel(peaks));
%                            0 x 3 without refinement), in the unit and frame
%                            of the grid: Nelder-Mead on the subspace
%                            correlation with lead fields computed at any
%                            point of the head's innermost compartment,
%                            within 1.5 grid spacings of the peak (as
%                            rap_music's first dipole)
%           refinedOrientations  n x 3: the unit orientation there
%           refinedV1        n x 1: V1 there, 1 / (1 - c^2) for the subspace
%                            correlation c (never below the peak's V1, up to
%                            rounding); a peak outside the innermost
%                            compartment stays at its grid point, NaN here
%                            and in its orientation. The position
%                            uncertainty of sources comes with rap_music.
%           unit             the length unit of the grid: head.unit of a
%                            head source ('m', 'cm', 'mm' or '' when the head
%                            does not say), '' for a lead-field matrix or a
%                            store
%
%   With 'Reference' 'none', 'Demean' false, no 'NoiseCovariance' and
%   'Epsilon' given, V1 and V2 are those of tressin (lead fields of pemrick)
%   and sardovan (a store) on the same electrodes, grid and data, bit for bit
%   (data whose largest magnitude lies in 2^-100 .. 2^100).
%
%   @error inputCount@ fewer than 3 inputs
%   @error outputCount@ more than 3 outputs
%   @error badShape@ grid not nPoints x 3; data not nElectrodes x nSamples;
%   @+@ a lead-field matrix without 3*nPoints columns; a noise covariance of
%   @+@ the wrong size
%   @error badInput@ an input of the wrong class; NaN or Inf; fewer than 4
%   @+@ electrodes; data without energy; data constant over time (with
%   @+@ 'Demean'); no signal left after the reference (every electrode the
%   @+@ same); a lead-field matrix of zeros or a lead field zero at every
%   @+@ point; a grid point outside a sphere head; a noise covariance that
%   @+@ is not symmetric positive semidefinite or leaves fewer than 3
%   @+@ dimensions; 'Channels' or 'Exclude' not a cell of text; an
%   @+@ electrode of the head without a data row (the message names the
%   @+@ missing); a label on two data rows; an 'Exclude' label that is
%   @+@ neither an electrode nor a row; fewer than 4 electrodes kept
%   @error badOption@ an unknown option or one without a value; a
%   @+@ 'Reference' other than 'average', 'none' or a number; both
%   @+@ 'SignalDimension' and 'Epsilon'; 'Epsilon' >= 1; a signal dimension
%   @+@ (given or reached by 'Epsilon') that leaves no noise vector;
%   @+@ 'Demean' not true or false; 'Refine' not true or false, or true
%   @+@ with a matrix or store source; 'Channels' or 'Exclude' with a
%   @+@ source that is not a head with labels
%   @error badIndex@ a reference electrode that is not a whole number in
%   @+@ 1 .. nE, or a reference row that 'Channels' or 'Exclude' drop
%   @error file@ the store named as the source
%   @error store@ a store that does not hold exactly one record of the
%   @+@ data's electrode count per grid point
%   @error numeric@ a lead field's SVD does not converge
%   @error interrupted@
%   @error outOfMemory@
%
%   Example: two dipoles, 32 electrodes, average-referenced data.
%     k = (0:31)'; z = 1 - (k + 0.5) / 32 * (1 - cosd(110));
%     a = k * pi * (3 - sqrt(5)); cap = 0.09 * [sqrt(1 - z.^2) .* cos(a),
%     sqrt(1 - z.^2) .* sin(a), z]; [gx, gy, gz] = ndgrid(-0.06:0.01:0.06);
%     grid = [gx(:) gy(:) gz(:)]; grid = grid(sqrt(sum(grid .^ 2, 2)) <
%     0.065, :); L = pemrick(grid, cap); randn('state', 1); s = randn(2,
%     200); data = L(:, [3 * 100, 3 * 300 - 1]) * s + 1e-4 * randn(32, 200);
%     [V1, V2, info] = music_scan(L, grid, data, 'SignalDimension', 2);
%     info.peaks(1:2)'    % 100 and 300, in some order
%
%   See also RAP_MUSIC, REFINE_PEAKS, TRESSIN, SARDOVAN, LEAD_FIELD, SPHERE_HEAD.
