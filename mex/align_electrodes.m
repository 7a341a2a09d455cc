% ALIGN_ELECTRODES  Bring a cap of electrodes onto a head's scalp surface.
%
%   [aligned, info] = align_electrodes(electrodes, scalpV, scalpF)
%   [aligned, info] = align_electrodes(..., Name, Value)
%
%   Co-registers a cap (digitised, or a standard layout) with a realistic
%   head: finds the motion x -> scale * R * x + t that puts the electrodes
%   on the scalp, and places each on it.
%     1. A first fit. When both 'CapFiducials' and 'HeadFiducials' are
%        given: the least-squares rigid motion (Umeyama's SVD; with 'Scale'
%        also a scale) that maps the cap's nasion, lpa and rpa onto the
%        head's. Otherwise: the cap's centroid onto the scalp's and the
%        cap's principal axes onto the scalp's (the pairing of axes and signs
%        closest to no rotation, since a dome of electrodes and a whole head
%        differ in proportions). That start assumes the cap is already
%        turned within about 45 degrees of the head; on a near-symmetric
%        scalp a cap turned further can settle upside down or turned about
%        the vertical. Measured on the shipped cap and an ellipsoidal scalp
%        (docs/heads.md): turned by up to 45 degrees about a random axis it
%        came back in 20 of 20 trials, by 60 degrees in 9 of 20, by 90 in 7
%        of 20, by 180 in none. Give fiducials when the cap's frame is not
%        roughly the head's.
%     2. Iterative closest point: minimises the sum of the squared distances
%        of the electrodes from the scalp plus, with fiducials, the squared
%        distances between the cap's and the head's landmarks, each weighted
%        'FiducialWeight' (an electrode weighs 1). Each iteration finds every
%        electrode's closest point of the scalp (a bounding-box tree over
%        the triangles) and takes a point-to-plane step, halved until the
%        cost does not rise. It stops after the first iteration in which no
%        electrode moved more than 'Tolerance' times the scalp's size (the
%        largest side of its bounding box) or when no part of a step lowers
%        the cost, else after 'MaxIterations' (info.converged then false).
%     3. With 'Project' (default), each electrode is replaced by its closest
%        point of the scalp.
%   Measured (docs/heads.md): a cap moved by 10 degrees and 20 mm and
%   jittered by 2 mm rms comes back within 2 mm rms with fiducials (median
%   1.25 mm). Without fiducials it comes back exactly when not jittered, but
%   jittered it stays 2-9 mm off (median 4 mm): a smooth scalp barely holds
%   a dome of electrodes from sliding, and the least-squares fit itself lies
%   there. Give fiducials whenever they exist.
%
%   Inputs (real, full double arrays; one length unit for all, e.g. mm or m):
%     electrodes  nE x 3 electrode positions, one per row, nE >= 3, in any
%                 frame; in the scalp's unit (convert read_electrodes'
%                 positions first).
%     scalpV      nV x 3 vertex positions of the scalp, one per row.
%     scalpF      nF x 3 triangles, 1-based rows of scalpV: a closed surface
%                 oriented outward, as bem_head's surface 1 (bem_head's
%                 checks run on it).
%   Options (name-value, names in any case):
%     'CapFiducials', 'HeadFiducials'  1 x 1 structs of 1 x 3 points named
%                 after their landmark, as read_electrodes' fourth output:
%                 nasion (also nas, nz, fidnz), lpa (fidt9), rpa (fidt10),
%                 names in any case. Give both or neither; the nasion, lpa
%                 and rpa must be in both.
%     'Scale'     true to fit one scale as well (default false: rigid).
%                 The fit is local: a cap shrunk to a point would also lie
%                 on the scalp, so the scale found is the one nearest the
%                 start (1, or the fiducials' ratio); a cap 5 % too large
%                 or 40 % too small comes back to its size.
%     'Project'   true (default) to return the electrodes on the scalp,
%                 false to return them moved only.
%     'FiducialWeight'  the weight of each fiducial pair in step 2, >= 0
%                 (default 1); 0 uses the fiducials for step 1 only.
%     'MaxIterations'  at most this many iterations (default 200).
%     'Tolerance' the stopping step as a share of the scalp's size
%                 (default 1e-6).
%
%   Outputs:
%     aligned     nE x 3 electrode positions in the scalp's frame, one per
%                 row, in the input's order.
%     info        a struct with the fields
%       rotation     3 x 3 rotation R (det +1)
%       translation  1 x 3 translation t
%       scale        the scale (1 without 'Scale')
%       transform    4 x 4 [scale * R, t'; 0 0 0 1]: any other points P
%                    (n x 3, in the cap's frame, e.g. the cap's fiducials or
%                    a head shape) go to the head's frame as
%                    [P, ones(n, 1)] * info.transform(1:3, :)'
%       residual     nE x 1 distance of each moved electrode from the scalp
%                    before the projection
%       rms          root mean square of residual
%       iterations   iterations of step 2
%       converged    true when step 2 stopped by 'Tolerance'
%       start        'fiducials' or 'principal axes'
%
%   @error inputCount@ fewer than three inputs
%   @error outputCount@ more than two outputs
%   @error badShape@ electrodes, scalpV or scalpF not n x 3 (a 3 x n array
%   @+@ is refused: points go one per row)
%   @error badInput@ not real double, a NaN or Inf coordinate, fewer than
%   @+@ 3 electrodes, a cap more than 3 or less than 1/100 times as wide as
%   @+@ the scalp (another unit), a fiducial struct that is not 1 x 1 of
%   @+@ 1 x 3 points, an unknown fiducial name, a landmark named twice or
%   @+@ missing on one side, an option value out of range
%   @error badOption@ an unknown option, an option without its value, one
%   @+@ of 'CapFiducials' and 'HeadFiducials' without the other, 'Scale' or
%   @+@ 'Project' not true or false
%   @error badIndex@ an scalpF value that is not a whole number in 1 .. nV
%   @error degenerateTriangle@
%   @error notClosed@ an open scalp: an edge not shared by exactly two
%   @+@ triangles
%   @error badOrientation@
%   @error selfIntersecting@
%   @error inwardSurface@
%   @error degenerateSurface@
%   @error interrupted@
%   @error outOfMemory@
%
%   Example: a cap turned by 10 degrees and shifted comes back onto a scalp.
%     [V, F] = icosphere(3, 90);
%     V = V .* [0.85 1.05 1];                      % a scalp in mm
%     cap = V(V(:, 3) > 10, :);                    % electrodes on its upper part
%     a = 10 * pi / 180;
%     R = [cos(a) -sin(a) 0; sin(a) cos(a) 0; 0 0 1];
%     moved = cap * R' + [20 0 5];
%     [aligned, info] = align_electrodes(moved, V, F);
%     max(sqrt(sum((aligned - cap) .^ 2, 2)))      % back where they were
%
%   See also READ_ELECTRODES, BEM_HEAD, SPHERE_HEAD.
