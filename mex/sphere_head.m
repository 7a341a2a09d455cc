% SPHERE_HEAD  Three-shell spherical head fitted to an electrode cap.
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
%
%   head  struct with fields
%     kind            'sphere'
%     centre          1 x 3, in the unit and frame of electrodes
%     radius          outer radius R
%     electrodes      nE x 3, projected onto the sphere, in the caller's frame
%                     (an electrode already at exactly R is kept as given)
%     fitError        RMS distance of the given electrodes from the sphere
%     shellRadii      1 x 3 [0.8 0.9 1] * R: brain, skull, scalp (read only:
%                     the series is built for these)
%     conductivities  1 x 3 [0.2 0.0131 0.2] S/m from the inside out (read
%                     only)
%
%   @error inputCount@ no input
%   @error outputCount@ more than one output
%   @error badShape@ electrodes not nE x 3 (e.g. 3 x nE: transpose it)
%   @error badInput@ electrodes not a real double array, NaN or Inf,
%   @+@ fewer than 4 electrodes or electrodes (nearly) in
%   @+@ one plane when the centre is fitted, an electrode at
%   @+@ the centre, a bad 'Centre' or 'Radius'
%   @error badOption@ an unknown option name or an option without a value
%   @error outOfMemory@
%
%   Example:
%     [x, y, z] = sph2cart(linspace(0, 6, 32), linspace(0.1, 1.2, 32), 90);
%     cap = [x' y' z' + 40];                 % mm, origin 40 mm below the centre
%     head = sphere_head(cap);
%     head.centre                             % [0 0 40] up to rounding
%     head.radius                             % 90
%
%   See also SOURCE_GRID, LEAD_FIELD, PEMRICK.
