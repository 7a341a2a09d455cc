% SPHERE_HEAD  Spherical head of concentric shells fitted to an electrode cap.
%
%   head = sphere_head(electrodes)
%   head = sphere_head(electrodes, Name, Value, ...)
%
%   Fits a sphere to the electrode positions (least squares on the
%   distances: an algebraic fit refined by Levenberg-Marquardt steps) and
%   moves each electrode along its ray from the centre onto the sphere.
%   Everything downstream (source_grid, lead_field) works relative to
%   head.centre, so grids and results stay in the caller's frame.
%
%   electrodes  nE x 3 electrode positions, one per row, in any length unit
%               and any frame (e.g. a head frame whose origin is below the
%               centre of the head). At least 4 electrodes, not (nearly) in
%               one plane, when the centre is fitted.
%
%   Options (names in any case):
%     'Centre'  1 x 3 centre to use instead of fitting one ('Center' too).
%     'Radius'  radius to use instead of fitting one (> 0). With the centre
%               given and no radius, the radius is the mean distance of the
%               electrodes from the centre.
%     'Radii'   1 x nShells outer radius of each shell as a fraction of the
%               head's radius, from the inside out: increasing, above 0,
%               the last 1. Default [0.8 0.9 1]. Any number of shells from
%               one (a homogeneous sphere) up.
%     'Conductivities'  1 x nShells conductivity of each shell in S/m, from
%               the inside out, all > 0. Default [0.2 0.0131 0.2]. Either
%               option alone keeps the other's default (three shells).
%     'Unit'    the length unit of electrodes: 'm', 'cm', 'mm', or ''
%               (default: unknown), e.g. the third output of
%               read_electrodes. Kept as head.unit: grids, lead fields and
%               dipoles are in that unit, and with a known unit lead_field
%               gives V per A.m and rap_music's moments come out in A.m
%               (with '' the numbers are those of lengths in metres).
%     'Labels'  nE x 1 (or 1 x nE) cell of the electrodes' labels, one per
%               row of electrodes, each its own (case ignored), e.g. the
%               second output of read_electrodes. Kept as head.labels:
%               music_scan and rap_music then match the data's rows to the
%               electrodes by label ('Channels') and drop bad channels
%               ('Exclude'). Default {} (none).
%
%   Conductivities. The skull is the largest single source of forward error
%   in EEG, and studies disagree on it: skull-to-brain ratios from 1/80 to
%   1/15 are all in current use. Values found in the literature (S/m):
%   brain 0.33 (0.2-0.45), scalp 0.33-0.43, CSF 1.79, skull 0.0042 (1/80 of
%   the brain), 0.0066 (1/50), 0.01 (1/33) and 0.022 (1/15, from in vivo
%   measurements). Common profiles: three shells [0.87 0.92 1] with
%   [0.33 0.0042 0.33]; four shells with CSF [0.85 0.87 0.93 1] with
%   [0.33 1.79 0.0066 0.33]; the default here, pemrick's, has a ratio of
%   1/15.3. The choice matters: with data made by a four-shell head of skull
%   ratio 1/50 and scanned with a skull ratio 5 times off, rap_music's
%   dipoles moved about 12 mm off (median of 20 dipoles; 16 mm at worst)
%   instead of 3 mm, with moments 0.6-0.85 or 2.2-3 times the truth
%   (docs/heads.md). Use the profile of the study, or the one the data were
%   simulated with.
%
%   The default profile gives pemrick's series to the bit (100 orders,
%   normalised by 4 pi 0.2 to eight digits). Any other profile, or the same
%   numbers in another count of shells, gives the exact series of that
%   profile, each point summed to the orders its eccentricity b (distance
%   from the centre over the head's radius) needs for a truncation error
%   below 1e-10 of the point's largest potential: close to 28 / log(1/b)
%   orders, e.g. 31 at b = 0.4, 128 at 0.8, 272 at 0.9. Sources must then
%   lie inside the innermost shell (source_grid keeps to it).
%
%   head  struct with fields
%     kind            'sphere'
%     centre          1 x 3, in the unit and frame of electrodes
%     radius          outer radius R
%     electrodes      nE x 3, projected onto the sphere, in the caller's frame
%                     (an electrode already at exactly R is kept as given)
%     fitError        RMS distance of the given electrodes from the sphere
%     shellRadii      1 x nShells outer radii of the shells ('Radii' * R; by
%                     default [0.8 0.9 1] * R: brain, skull, scalp)
%     conductivities  1 x nShells S/m from the inside out
%     unit            'Unit': 'm', 'cm', 'mm' or ''
%     labels          'Labels' as an nE x 1 cell ({} without them)
%
%   @error inputCount@ no input
%   @error outputCount@ more than one output
%   @error badShape@ electrodes not nE x 3 (e.g. 3 x nE: transpose it)
%   @error badInput@ electrodes not a real double array, NaN or Inf,
%   @+@ fewer than 4 electrodes or electrodes (nearly) in
%   @+@ one plane when the centre is fitted, an electrode at
%   @+@ the centre, a bad 'Centre' or 'Radius', 'Radii' not
%   @+@ increasing to 1, a conductivity not > 0, 'Radii' and
%   @+@ 'Conductivities' of different lengths, 'Labels' not a
%   @+@ cell of text or holding a label twice
%   @error badShape@ 'Labels' not one label per electrode
%   @error badOption@ an unknown option name or an option without a value,
%   @+@ a 'Unit' other than 'm', 'cm', 'mm' or ''
%   @error outOfMemory@
%
%   Example:
%     [x, y, z] = sph2cart(linspace(0, 6, 32), linspace(0.1, 1.2, 32), 90);
%     cap = [x' y' z' + 40];                 % mm, origin 40 mm below the
%     centre head = sphere_head(cap); head.centre
%     % [0 0 40] up to rounding head.radius                             % 90
%     four = sphere_head(cap, 'Radii', [0.85 0.87 0.93 1], ...
%                        'Conductivities', [0.33 1.79 0.0066 0.33]);
%     four.shellRadii                         % [76.5 78.3 83.7 90]
%     labelled = sphere_head(cap, 'Unit', 'mm', 'Labels', ...
%                            arrayfun(@(k) sprintf('E%d', k), 1:32, 'UniformOutput', false));
%     labelled.unit                           % 'mm'
%
%   See also SOURCE_GRID, LEAD_FIELD, PEMRICK.
